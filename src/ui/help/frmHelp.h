#pragma once

#include <QMainWindow>
#include <QTextDocument>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ostrilo {

// The user manual's window: the contents beside the text, Back and Forward
// through the sections visited, and a find bar (Ctrl+F). It is no dialog:
// it stays open beside the program's windows, and over a modal dialog it is
// made that dialog's own window so that it still takes input.
class frmHelp : public QMainWindow {
    Q_OBJECT

public:
    explicit frmHelp(QWidget* parent = nullptr);
    ~frmHelp() override;

    // The section `anchor` ("channel-edit"); an empty or unknown one shows
    // the start of the manual.
    void showTopic(const QString& anchor);
    // The section last gone to ("" at the start).
    QString currentTopic() const;
    // showTopic, with the focus in the text: what opening the manual at a
    // section does, so that a screen reader reads that section.
    void openAt(const QString& anchor);
    bool hasTopic(const QString& anchor) const;

    QTextBrowser* browser() const { return browser_; }
    QTreeWidget* contents() const { return contents_; }
    QLineEdit* findBox() const { return findBox_; }
    QLabel* findStatus() const { return findStatus_; }
    QWidget* findBar() const { return findBar_; }

public slots:
    void openFindBar();
    void closeFindBar();
    // The next or previous place of the find box's text, round the end.
    bool findNext();
    bool findPrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContents();
    // The section or part of one that `position` in the text lies in.
    QString sectionAt(int position) const;
    int positionOf(const QString& anchor) const;
    void markSection(const QString& anchor);
    bool find(QTextDocument::FindFlags flags);
    void escape();

    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
};

} // namespace ostrilo
