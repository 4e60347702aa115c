/*
 * Works out which file a save really replaces, and makes or recognises the temporary names used
 * beside it. FinalTarget resolves the links, NameKey hashes the last component of a path, and
 * TemporaryName and IsTemporaryNameOf build and test names from that key, sharing one layout
 * through the constants below. The refusals carry error categories of their own, so that a caller
 * can tell them from ordinary system errors.
 */
#include "storage/ReplaceTarget.h"

#include "storage/FileAccess.h"

#include <chrono>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <process.h>
#define OSTRILO_GETPID _getpid
#else
#include <unistd.h>
#define OSTRILO_GETPID getpid
#endif

namespace fs = std::filesystem;

namespace ostrilo::replace {

namespace {

constexpr char kPrefix[] = ".ostrilo-";
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
// 9 + 8 + 1 + 8 + 4 = 30 characters; sizeof counts the terminating zero, hence the subtractions.
constexpr std::size_t kNameLength = kPrefixLength + 8 + 1 + 8 + sizeof kSuffix - 1;
constexpr int kMaxLinkHops = 40; // what Linux allows in one path

// The caller must make sure that from + count stays within the text. Capitals are refused because
// KeyText writes lower case.
bool IsHexDigits(const std::string& text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string KeyText(std::uint32_t key)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(key));
    return text;
}

class ReplaceCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "ostrilo.replace"; }
    std::string message(int) const override { return "Not a regular file"; }
};

class FolderCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "ostrilo.folder"; }
    std::string message(int error) const override { return std::generic_category().message(error); }
    std::error_condition default_error_condition(int error) const noexcept override
    {
        // Maps the value to the generic category, so that FolderRefusal(EACCES) ==
        // std::errc::permission_denied holds although the code's own category is another.
        return {error, std::generic_category()};
    }
};

const FolderCategory& TheFolderCategory()
{
    static const FolderCategory category;
    return category;
}

} // namespace

std::error_code FolderRefusal(int error) { return {error, TheFolderCategory()}; }

// Goes by the address of the category, which works because TheFolderCategory hands out one static
// object.
bool IsFolderRefusal(const std::error_code& ec) { return ec && &ec.category() == &TheFolderCategory(); }

std::error_code NotARegularFile()
{
    static const ReplaceCategory category;
    return {1, category};
}

fs::path FinalTarget(std::string_view utf8Path, std::error_code& ec)
{
    fs::path path = PathFromUtf8(utf8Path);
    // Counting from 0 to 40 inclusive follows forty links and still looks at what the fortieth
    // names; a forty-first link ends in the error below.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if (fs::symlink_status(path, ec).type() != fs::file_type::symlink) {
            // Whatever else is wrong with the path shows when it is opened.
            ec.clear();
            if (path.filename().empty()) {
                ec = std::make_error_code(std::errc::invalid_argument);
                return {};
            }
            return path;
        }
        const fs::path next = fs::read_symlink(path, ec);
        if (ec)
            return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

std::uint32_t NameKey(const fs::path& target)
{
    // FNV-1a: stable across runs and platforms, which a std::hash is not.
    std::uint32_t hash = 2166136261u;
    const fs::path name = target.filename();
    for (const auto unit : name.native()) {
        hash ^= static_cast<std::uint32_t>(unit);
        hash *= 16777619u;
    }
    return hash;
}

std::string TemporaryName(std::uint32_t key)
{
    // A forked child inherits the generator; the process id keeps its names
    // apart from the parent's.
    static std::mt19937 generator = [] {
        std::seed_seq seed{static_cast<std::uint32_t>(std::random_device{}()),
                           static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }();
    // The multiplier is odd, so different process ids give different masks modulo 2^32: parent and
    // child drawing the same number still get different names.
    const auto random = static_cast<std::uint32_t>(generator()) ^ (static_cast<std::uint32_t>(OSTRILO_GETPID()) * 2654435761u);
    return kPrefix + KeyText(key) + "-" + KeyText(random) + kSuffix;
}

bool IsTemporaryNameOf(const fs::path& name, std::uint32_t key)
{
    const std::u8string utf8 = name.filename().u8string();
    const std::string text(utf8.begin(), utf8.end());
    const std::string keyPart = std::string(kPrefix) + KeyText(key) + "-";
    // The length test comes first because it keeps the offsets after it in range: digits at 18 to
    // 25, suffix at 26.
    return text.size() == kNameLength && text.compare(0, keyPart.size(), keyPart) == 0 &&
           IsHexDigits(text, keyPart.size(), 8) && text.compare(kNameLength - 4, 4, kSuffix) == 0;
}

} // namespace ostrilo::replace
