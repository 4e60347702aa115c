// ostrilo-sim: a simulated radio on a pseudo-terminal. It prints the path of
// the terminal on its first line; point the program's port at it (settings
// "Ports/COM1") and read or write as with a radio.

#include "SimFiles.h"
#include "SimRadio.h"

#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "OstriloVersion.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

using ostrilo::RadioImage;
using ostrilo::sim::Faults;
using ostrilo::sim::SimRadio;
using Nanos = long long;

// 9600 baud, 8N1: ten bits a byte.
constexpr Nanos kByteTime = 10LL * 1000000000LL / 9600;
// How often the line is probed for a client while none has it open.
constexpr Nanos kProbeInterval = 2000000;
// A USB adapter sends what it holds once its packet is full.
constexpr std::size_t kUsbPacket = 62;

// Both tell run() to stop: the flag is tested between waits, and the byte in the pipe ends a wait.
volatile std::sig_atomic_t g_quit = 0;
int g_signalPipe[2] = {-1, -1};

// Does only what a signal handler may do: set a flag and call write(). A signal that arrives after
// run() has tested g_quit but before it waits is not lost, because the byte stays in the pipe.
void onSignal(int)
{
    g_quit = 1;
    const char c = 'q';
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// Monotonic, so that setting the system clock does not shift the deadlines.
Nanos now()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Options {
    std::string image;
    // 0 means that --blank was not given; main() then takes UHF if there is no --image either.
    char blankBand = 0;
    std::string out;
    bool pace = false;
    // How long answers may be held back to go out together; 0 sends each byte as soon as it is
    // due.
    int latencyMs = 0;
    bool once = false;
    bool watchStdin = true;
    bool verbose = false;
    Faults faults;
};

void usage()
{
    std::fputs(
        "usage: ostrilo-sim [--image FILE | --blank vhf|uhf] [--out FILE] [--pace] [--latency MS]\n"
        "                   [--once] [--no-stdin] [--verbose]\n"
        "                   [--no-reply-at-row N] [--wrong-ack-at-row N] [--short-block-at-row N]\n"
        "                   [--hangup-at-row N] [--corrupt-write-at-row N] [--drop-write-at-row N]\n"
        "                   [--wrong-id] [--garbage-handshake] [--babble]\n"
        "       ostrilo-sim --help | --version\n"
        "Prints the path of its pseudo-terminal on the first line, then answers the radio's\n"
        "side of the clone protocol. --image takes a data file or a raw 4096-byte image;\n"
        "--out writes the memory (raw, or a data file for a .dat name) whenever a client\n"
        "ends. Each fault happens once. Ends on SIGTERM, when stdin closes (unless\n"
        "--no-stdin), or with --once when its first client closes the port. After a\n"
        "hang-up it keeps its terminal's number taken until SIGTERM or stdin closes\n"
        "(with --no-stdin it ends at once).\n",
        stderr);
}

// Returns nothing after printing what was wrong. --help and --version end the program from here.
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value, so that the loop does not take it for an option. The value may
        // itself start with a dash.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        auto number = [&](int& target) {
            const auto v = value();
            if (!v)
                return false;
            char* end = nullptr;
            const long n = std::strtol(v->c_str(), &end, 0);
            // The whole text has to be a number, so "12x" is refused. Negative numbers are refused
            // too, which keeps -1 free to mean a fault that is not set. Base 0 above also takes
            // hexadecimal: 0x10 is row 16. A row above 255 passes but matches no request.
            if (end == v->c_str() || *end != '\0' || n < 0 || n > 100000)
                return false;
            target = static_cast<int>(n);
            return true;
        };
        bool ok = true;
        if (a == "--image") {
            const auto v = value();
            ok = v.has_value();
            if (ok)
                o.image = *v;
        } else if (a == "--blank") {
            const auto v = value();
            ok = v && (*v == "vhf" || *v == "uhf");
            if (ok)
                o.blankBand = *v == "vhf" ? static_cast<char>(ostrilo::kBandVhf) : static_cast<char>(ostrilo::kBandUhf);
        } else if (a == "--out") {
            const auto v = value();
            ok = v.has_value();
            if (ok)
                o.out = *v;
        } else if (a == "--pace") {
            o.pace = true;
        } else if (a == "--latency") {
            ok = number(o.latencyMs);
        } else if (a == "--once") {
            o.once = true;
        } else if (a == "--no-stdin") {
            o.watchStdin = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--no-reply-at-row") {
            ok = number(o.faults.noReplyAtRow);
        } else if (a == "--wrong-ack-at-row") {
            ok = number(o.faults.wrongAckAtRow);
        } else if (a == "--short-block-at-row") {
            ok = number(o.faults.shortBlockAtRow);
        } else if (a == "--hangup-at-row") {
            ok = number(o.faults.hangupAtRow);
        } else if (a == "--corrupt-write-at-row") {
            ok = number(o.faults.corruptWriteAtRow);
        } else if (a == "--drop-write-at-row") {
            ok = number(o.faults.dropWriteAtRow);
        } else if (a == "--wrong-id") {
            o.faults.wrongId = true;
        } else if (a == "--garbage-handshake") {
            o.faults.garbageHandshake = true;
        } else if (a == "--babble") {
            o.faults.babble = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--version") {
            std::printf("ostrilo-sim %s\n", std::string(ostrilo::kProgramVersion).c_str());
            std::exit(0);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "ostrilo-sim: bad option %s\n", a.c_str());
            usage();
            return std::nullopt;
        }
    }
    if (!o.image.empty() && o.blankBand != 0) {
        std::fputs("ostrilo-sim: --image and --blank exclude each other\n", stderr);
        return std::nullopt;
    }
    return o;
}

// Connects SimRadio to a pseudo-terminal in a single thread. run() waits for input or the next
// deadline, handleInput() hands the bytes to the radio and queues its answers in schedule_ with
// their send times, and sendDue() writes what is due, by way of held_ if a latency is set. The
// options and the memory are kept by reference and must outlive the object.
class Simulator {
public:
    Simulator(const Options& options, RadioImage& memory)
        : options_(options), memory_(memory), radio_(memory, options.faults)
    {
    }

    bool openTerminal();
    int run();

private:
    // Bytes leave in the order they were queued: sendDue() looks only at the front, so a byte
    // waits for those before it even when its own deadline has passed.
    struct OutByte {
        Nanos deadline;
        std::uint8_t byte;
    };

    void log(const std::string& text) const
    {
        if (options_.verbose)
            std::fprintf(stderr, "ostrilo-sim: %s\n", text.c_str());
    }
    void handleInput(const std::uint8_t* data, std::size_t n, Nanos t);
    void sendDue(Nanos t);
    void queueNoise(Nanos t);
    void writeToLine(const std::uint8_t* data, std::size_t n);
    void clientGone();
    void sessionEnded(const char* why);
    void saveMemory();
    void hangUp();

    const Options& options_;
    RadioImage& memory_;
    SimRadio radio_;
    int master_ = -1;
    std::string slavePath_;
    int heldSlave_ = -1; // keeps a hung-up line's number from being handed out again
    bool hungUp_ = false;
    bool clientPresent_ = false;
    bool clientSpoke_ = false; // a port test opens and closes without a word
    bool quit_ = false;
    std::deque<OutByte> schedule_;
    std::vector<std::uint8_t> held_;
    // Means something only while held_ has bytes in it.
    Nanos heldFlushAt_ = 0;
    // Set while a hang-up waits for the answers queued before it.
    std::optional<Nanos> hangUpAt_;
    // The moments at which each direction of the line is done with the bytes given to it so far.
    // They may lie in the future, and the next bytes then start from there.
    Nanos inLineFree_ = 0;
    Nanos outLineFree_ = 0;
};

// Must succeed before run() is called. The path is printed last, so whoever reads it can open the
// terminal right away.
bool Simulator::openTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        std::perror("ostrilo-sim: pseudo-terminal");
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        std::perror("ostrilo-sim: ptsname");
        return false;
    }
    // ptsname() returns a static buffer that a later call may overwrite, so the name is copied.
    const std::string slavePath = name;
    slavePath_ = slavePath;
    // Raw before any client comes: with echo on, the terminal would send our
    // own answers back to us. The setting stays with the terminal.
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("ostrilo-sim: open slave");
        return false;
    }
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ::close(slave);
    // A read with nothing to fetch, or a write to a full terminal, must return with EAGAIN instead
    // of blocking the loop.
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);

    std::printf("%s\n", slavePath.c_str());
    // Into a pipe, stdout is fully buffered, and a program waiting for the path would not see it
    // without this.
    std::fflush(stdout);
    return true;
}

// A failed save is reported even without --verbose, but it does not stop the simulator.
void Simulator::saveMemory()
{
    if (options_.out.empty())
        return;
    std::string error;
    if (!ostrilo::sim::SaveImage(options_.out, memory_, error))
        std::fprintf(stderr, "ostrilo-sim: %s\n", error.c_str());
    else
        log("memory written to " + options_.out);
}

void Simulator::sessionEnded(const char* why)
{
    log(std::string("session ended: ") + why);
    saveMemory();
}

// Answers still queued are dropped, or the next client would receive them. A client that never
// sent a byte does not count as a session: nothing is saved, and --once keeps waiting.
void Simulator::clientGone()
{
    clientPresent_ = false;
    schedule_.clear();
    held_.clear();
    if (!clientSpoke_)
        return;
    clientSpoke_ = false;
    radio_.reset();
    sessionEnded("client closed the port");
    if (options_.once)
        quit_ = true;
}

void Simulator::hangUp()
{
    log("hanging up");
    // A pulled cable's device stays gone. A pseudo-terminal freed now would be
    // handed to the next program that asks for one, and the client's retry
    // would reach somebody else's line; holding the slave keeps the number
    // taken, and opening it again fails while the master is closed.
    heldSlave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::close(master_);
    // Also tells the end of run() that the memory has been saved already.
    master_ = -1;
    // Saved here because run() no longer reads the line after a hang-up and so never gets to
    // clientGone().
    saveMemory();
    schedule_.clear();
    held_.clear();
    hangUpAt_.reset();
    hungUp_ = true;
    // Staying alive only serves to hold the slave. If it could not be opened there is nothing to
    // hold, and without stdin only a signal could end the wait.
    if (!options_.watchStdin || heldSlave_ < 0)
        quit_ = true;
}

// Returns when all n bytes are written or the line fails. While the terminal is full it retries
// after at most 10 ms, and the main loop stands still until there is room.
void Simulator::writeToLine(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const auto w = ::write(master_, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 10);
                continue;
            }
            return; // the client is gone; its close is noticed on the read side
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void Simulator::handleInput(const std::uint8_t* data, std::size_t n, Nanos t)
{
    clientSpoke_ = true;
    // The request's bytes take their time on the line from the moment we see
    // the first of them.
    const Nanos start = std::max(inLineFree_, t);
    // A piece read soon after this one starts where this one ends, so the two do not overlap on
    // the simulated line.
    inLineFree_ = start + static_cast<Nanos>(n) * kByteTime;

    for (auto& r : radio_.feed(std::span<const std::uint8_t>(data, n))) {
        // A 21-byte write block seen at t is complete 21 byte times later, at about t + 21.9 ms.
        // Its one-byte answer takes one more and is due at about t + 22.9 ms. Without --pace
        // everything is due at t.
        const Nanos requestDone = options_.pace ? start + static_cast<Nanos>(r.endIndex + 1) * kByteTime : t;
        log(r.note);
        if (r.hangUp) {
            // Answers queued earlier still go out first, since sendDue() hangs up only when
            // nothing is left to send. Replies after this one are dropped by the return.
            hangUpAt_ = options_.pace ? std::max(requestDone, outLineFree_) : t;
            return;
        }
        if (!r.bytes.empty()) {
            Nanos at = options_.pace ? std::max(requestDone, outLineFree_) : t;
            for (const auto b : r.bytes) {
                if (options_.pace)
                    at += kByteTime; // a byte is there once its stop bit is
                schedule_.push_back(OutByte{at, b});
            }
            outLineFree_ = at;
        }
        // The answer is only queued so far, so the save is done before the client can see it.
        if (r.sessionEnded)
            sessionEnded(r.note.c_str());
    }
}

// A babbling line sends at the line's speed, paced or not, so that it
// neither floods the client nor falls silent.
void Simulator::queueNoise(Nanos t)
{
    static constexpr std::uint8_t kNoise[] = {0x15, 0x00, 0xFF, 'Z', 0x80, '?', 0x02, 'W'};
    // Once fewer than 64 bytes are queued, the queue is filled up to 128, about 133 ms of line
    // time, so it is topped up well before it runs dry.
    constexpr std::size_t kAhead = 64;
    if (!clientPresent_ || hungUp_ || !radio_.babbling() || schedule_.size() >= kAhead)
        return;
    Nanos at = std::max(t, outLineFree_);
    for (std::size_t i = schedule_.size(); i < 2 * kAhead; ++i) {
        at += kByteTime;
        schedule_.push_back(OutByte{at, kNoise[i % sizeof kNoise]});
    }
    outLineFree_ = at;
}

void Simulator::sendDue(Nanos t)
{
    std::uint8_t buf[512];
    std::size_t n = 0;
    // Takes at most one buffer full. What remains is overdue, so run() does not wait and calls
    // again at once.
    while (!schedule_.empty() && schedule_.front().deadline <= t && n < sizeof buf) {
        buf[n++] = schedule_.front().byte;
        schedule_.pop_front();
    }
    if (options_.latencyMs > 0) {
        // The time runs from the first byte put into an empty held_, and later bytes do not extend
        // it. Without --pace, --latency 16 holds a 21-byte block for 16 ms, while 62 or more bytes
        // go out at once.
        if (n > 0 && held_.empty())
            heldFlushAt_ = t + static_cast<Nanos>(options_.latencyMs) * 1000000LL;
        held_.insert(held_.end(), buf, buf + n);
        if (!held_.empty() && (held_.size() >= kUsbPacket || heldFlushAt_ <= t)) {
            writeToLine(held_.data(), held_.size());
            held_.clear();
        }
    } else if (n > 0) {
        writeToLine(buf, n);
    }
    // Comes after the writes because hangUp() closes the master and clears both queues.
    if (hangUpAt_ && *hangUpAt_ <= t && schedule_.empty() && held_.empty())
        hangUp();
}

// Each turn sends what is due, finds the next deadline, waits for it or for input, and handles
// what came. Returns 0 after an orderly end and 1 when waiting fails.
int Simulator::run()
{
    std::uint8_t buf[4096];
    while (!quit_ && !g_quit) {
        Nanos t = now();
        queueNoise(t);
        sendDue(t);
        // A hang-up in sendDue() may have asked to quit and closed the master.
        if (quit_)
            break;

        // The next moment anything is due.
        std::optional<Nanos> next;
        // If nothing is pending, next stays empty and pselect() waits without a limit.
        auto consider = [&next](Nanos d) { next = next ? std::min(*next, d) : d; };
        if (!schedule_.empty())
            consider(schedule_.front().deadline);
        if (!held_.empty())
            consider(heldFlushAt_);
        if (hangUpAt_)
            consider(*hangUpAt_);
        // The master is not in the set while no client is there, so a client opening the port
        // wakes nobody; this deadline makes sure the probe is repeated.
        if (!clientPresent_ && !hungUp_)
            consider(t + kProbeInterval);

        // Built anew each turn, because pselect() overwrites it with the result.
        fd_set readable;
        FD_ZERO(&readable);
        int maxFd = g_signalPipe[0];
        FD_SET(g_signalPipe[0], &readable);
        if (options_.watchStdin) {
            FD_SET(STDIN_FILENO, &readable);
            maxFd = std::max(maxFd, STDIN_FILENO);
        }
        // With no client the master reports a hang-up all the time: probe it
        // instead of waiting on it.
        if (clientPresent_ && !hungUp_) {
            FD_SET(master_, &readable);
            maxFd = std::max(maxFd, master_);
        }
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (next) {
            // A deadline that has passed gives a wait of zero; pselect() would reject a negative
            // one.
            const Nanos wait = std::max<Nanos>(0, *next - t);
            timeout.tv_sec = static_cast<time_t>(wait / 1000000000LL);
            timeout.tv_nsec = static_cast<long>(wait % 1000000000LL);
            timeoutPtr = &timeout;
        }
        const int ready = ::pselect(maxFd + 1, &readable, nullptr, nullptr, timeoutPtr, nullptr);
        if (ready < 0) {
            // The set is not valid after an error. Going back to the top tests g_quit, which the
            // signal may have set.
            if (errno == EINTR)
                continue;
            std::perror("ostrilo-sim: pselect");
            return 1;
        }
        if (FD_ISSET(g_signalPipe[0], &readable))
            break;
        if (options_.watchStdin && FD_ISSET(STDIN_FILENO, &readable)) {
            // The input itself is thrown away and only its end matters. It still has to be read,
            // or pselect() would return at once from then on.
            const auto r = ::read(STDIN_FILENO, buf, sizeof buf);
            if (r <= 0) {
                log("stdin closed");
                break;
            }
        }
        if (hungUp_)
            continue;
        if (!clientPresent_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0) {
                clientPresent_ = true;
                log("client opened the port");
            }
            // The client's first bytes are read on the next turn, when the master is in the set.
            continue;
        }
        if (FD_ISSET(master_, &readable)) {
            // On Linux this fails with EIO once the client has closed its side, so errors other
            // than EAGAIN and EINTR count as a close.
            const auto r = ::read(master_, buf, sizeof buf);
            if (r > 0) {
                // Takes the time again, because t dates from before the wait.
                handleInput(buf, static_cast<std::size_t>(r), now());
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                log("client closed the port");
                clientGone();
            }
        }
    }
    // Covers a stop by signal or stdin while a client that has sent something is still there.
    // After a close or a hang-up the memory has been saved already, and one of the two conditions
    // is false.
    if (master_ >= 0 && clientSpoke_)
        saveMemory();
    return 0;
}

} // namespace

// Exits with 2 for bad options or an image that does not load, and with 1 when setting up or
// waiting fails.
int main(int argc, char** argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options)
        return 2;

    RadioImage memory;
    if (!options->image.empty()) {
        std::string error;
        if (!ostrilo::sim::LoadImage(options->image, memory, error)) {
            std::fprintf(stderr, "ostrilo-sim: %s\n", error.c_str());
            return 2;
        }
    } else {
        // The band goes in before ResetImageData(), which is given nothing but the memory.
        memory.set(ostrilo::Addr::BandCharacter,
                   options->blankBand != 0 ? static_cast<std::uint8_t>(options->blankBand) : ostrilo::kBandUhf);
        ostrilo::ResetImageData(memory);
    }

#ifdef __linux__
    // Wake up on the deadline, not up to 50 us after it.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    // The pipe has to exist before the handlers are installed, since onSignal() writes to it.
    if (::pipe(g_signalPipe) != 0) {
        std::perror("ostrilo-sim: pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    // By default, writing to a pipe whose reader has gone would kill the program; ignored, the
    // write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    Simulator simulator(*options, memory);
    if (!simulator.openTerminal())
        return 1;
    return simulator.run();
}
