// The main window: opens a level file and shows a level on the board view.
#include "ui/main_window.h"

#include "persist/app_dir.h"
#include "ui/board_view.h"
#include "ui/qt_prompter.h"
#include "ui/qt_settings_store.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QDir>
#include <algorithm>

namespace tek {

namespace {

// The window title when no level is shown.
constexpr char kApplicationName[] = "Tekamora";
// Resolved against the application directory by defaultCollectionPath.
constexpr char kDefaultCollection[] = "Crateline.xsb";

} // namespace

// m_ownPrompter is declared before m_prompter, so it already exists when its pointer is taken
// here. This constructor owns the prompter; the other one only borrows it.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_ownPrompter(std::make_unique<QtPrompter>(this)),
      m_prompter(m_ownPrompter.get()), m_store(std::make_unique<QtSettingsStore>()) {
    setUpWindow();
}

// m_ownPrompter stays null here; every message goes through the borrowed prompter.
MainWindow::MainWindow(Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), m_prompter(&prompter), m_store(std::make_unique<MemorySettingsStore>()) {
    setUpWindow();
}

void MainWindow::setUpWindow() {
    // The board view is a member: it leaves the window's children before the window goes.
    setCentralWidget(&m_boardView);
    resize(800, 600);
    updateTitle();
}

MainWindow::~MainWindow() = default;

QString MainWindow::defaultCollectionPath() {
    const std::string appDir = toStdString(QCoreApplication::applicationDirPath());
    return toQString(absoluteAppPath(appDir, kDefaultCollection));
}

bool MainWindow::openAtStart(const QStringList& arguments) {
    // Element 0 is the program name. An empty first argument skips straight to the bundled
    // collection; a failing one gets its message from loadCollection, and then the bundled file is
    // tried.
    if (arguments.size() > 1 && !arguments.at(1).isEmpty() && openCollection(arguments.at(1)))
        return true;
    return openCollection(defaultCollectionPath());
}

bool MainWindow::openCollection(const QString& fileName) {
    QString name = fileName;
    // Strips one pair of enclosing quotes: "\"a.xsb\"" becomes a.xsb. A single '"' (size 1) is
    // kept as it is.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    // A name from the command line is relative to the working directory, not to ours.
    if (!name.isEmpty() && QDir::isRelativePath(name))
        name = QDir::current().absoluteFilePath(name);
    CollectionLoadOptions options;
    options.appDir = toStdString(QCoreApplication::applicationDirPath());
    std::shared_ptr<Collection> loaded =
        loadCollection(toStdString(name), options, *m_prompter, *m_store);
    // loadCollection gives null on failure; returning before the resets keeps the shown collection
    // and level.
    if (!loaded)
        return false;
    m_level.reset();
    m_collection = std::move(loaded);
    goToLevel(0);
    return true;
}

void MainWindow::goToLevel(int index) {
    m_level.reset();
    // With no collection the count is 0 and the board view gets null. With 3 levels, index 7
    // clamps to 2 and -1 clamps to 0.
    const int count = levelCount();
    if (count > 0) {
        index = std::clamp(index, 0, count - 1);
        // A slot that failed its checks is null, and then no level is shown.
        if (Level* level = m_collection->levelAt(index))
            m_level = level->makePlayCopy();
    }
    m_boardView.showLevel(m_level.get());
    updateTitle();
}

// Takes the author, else the collection's shown title, else the application name, then adds " - "
// and the level title. For example, no author, collection "Pack" and level "One" give "Pack -
// One".
void MainWindow::updateTitle() {
    std::string title = kApplicationName;
    if (m_level) {
        if (!m_level->author().empty())
            title = m_level->author();
        else if (m_collection && !m_collection->shownTitle().empty())
            title = m_collection->shownTitle();
        if (!m_level->title().empty())
            title += " - " + m_level->title();
    }
    setWindowTitle(toQString(title));
}

} // namespace tek
