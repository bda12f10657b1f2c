// tekamora: the game. Opens the level file named on the command line, or the bundled collection.
#include "ui/window/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// True when the command line only asks for help or the version: those are answered without a
// display, so they work in a terminal without one.
bool asksForInfoOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        for (const char* info : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(arg, info) == 0)
                return true;
    }
    return false;
}

// Reads the command line; exits with a message on --help, --version or a bad option.
// Returns the level file to open, or an empty text.
QString levelFileFromCommandLine(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tekamora: push every box onto a target.\n"
                       "Without a file the game reopens the collection and level of last time."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Level collection to open (.xsb, .sok, .txt)."),
                                 QStringLiteral("[file]"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Only one file can be opened at a time.")));
        std::exit(1);
    }
    return files.isEmpty() ? QString() : files.first();
}

void describeApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("KVT"));
    QCoreApplication::setApplicationName(QStringLiteral("Tekamora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TEKAMORA_VERSION));
}

// Quits the game right after the first frame that shows a level (start-up benchmarks).
class FirstFrameQuitter : public QObject {
public:
    explicit FirstFrameQuitter(const tek::MainWindow& window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == &m_window.boardView() &&
            m_window.currentLevel() != nullptr && !m_quitting) {
            m_quitting = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    const tek::MainWindow& m_window;
    bool m_quitting = false;
};

} // namespace

int main(int argc, char** argv) {
    // A write past the file size limit fails with EFBIG like a full disk (the solved game then
    // goes to the pending file) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    describeApplication();
    if (asksForInfoOnly(argc, argv)) {
        QCoreApplication info(argc, argv);
        levelFileFromCommandLine(info); // prints and exits
        return 0;
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kvt.Tekamora"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tekamora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    const QString file = levelFileFromCommandLine(app);
    QStringList arguments{QApplication::applicationFilePath()};
    if (!file.isEmpty())
        arguments << file;
    tek::MainWindow window;
    window.start(arguments);
    FirstFrameQuitter quitter(window);
    if (qEnvironmentVariableIsSet("TEKAMORA_QUIT_AFTER_FIRST_PAINT"))
        app.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
