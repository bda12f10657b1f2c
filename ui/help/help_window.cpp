// HelpWindow and the help in the current language.
#include "ui/help/help_window.h"

#include "persist/language/text_registry.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QVBoxLayout>

namespace tek {

namespace {

// The current language's help file, read; no texts when there is none.
HelpTextRead currentHelpFile(const std::string& resourceDir, std::string& fileName) {
    // Hands the help file's name back through `fileName` so callers can put it before each
    // warning. A current index outside the language list, such as -1, returns no texts and leaves
    // `fileName` as the caller passed it.
    const TextRegistry& registry = textRegistry();
    const int current = registry.currentIndex();
    if (current < 0 || current >= static_cast<int>(registry.languages().size()))
        return {};
    fileName = helpFileFor(registry.languages()[static_cast<std::size_t>(current)].key());
    // An empty name means the language has no help file, so the built-in help stays untranslated
    // and no note is added.
    if (fileName.empty())
        return {};
    // `resourceDir` is put in front of the name as is, with no separator added between them.
    QFile file(toQString(resourceDir) + toQString(fileName));
    // A missing file is no error: the result has neither texts nor warnings, so the window shows
    // no note for it.
    if (!file.exists())
        return {};
    // A file that will not open, or is larger than 1 << 20 = 1048576 bytes, gives one warning and
    // no texts.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
        return {{}, {"the file cannot be read"}};
    const QByteArray bytes = file.readAll();
    return readHelpText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The text is escaped before the newlines are replaced, so the inserted <br> tags survive; for
// example "a<b\nc" becomes "a&lt;b<br>c".
QString htmlText(const std::string& text) {
    return toQString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

} // namespace

LocalHelp localHelp(const std::string& resourceDir, const std::vector<std::string>& menuItems) {
    std::string fileName;
    const HelpTextRead read = currentHelpFile(resourceDir, fileName);
    LocalHelp help;
    // The built-in sections are the base, and the help file's texts are laid over them by id.
    // Calling back() next needs builtInHelp() to return at least one section.
    help.sections = builtInHelp();
    applyHelpTexts(help.sections, read.texts);
    // The last section is rebuilt as a whole from the live menu items, so it follows the menu as
    // it stands rather than a fixed list.
    help.sections.back() = helpMenuSection(menuItems, read.texts);
    // Each warning gets the file name and ", " in front of it, so the small print says which file
    // it is about.
    for (const std::string& warning : read.warnings)
        help.notes.push_back(fileName + ", " + warning);
    return help;
}

std::string localMenuAccessNote(const std::string& resourceDir) {
    std::string fileName;
    const HelpTextRead read = currentHelpFile(resourceDir, fileName);
#ifdef _WIN32
    std::string note = text(TextKey::xformText2); // the language file's text is right there
#else
    std::string note(menuAccessNote());
#endif
    // The loop does not stop at the first match, so when several texts carry kMenuNoteId the last
    // one wins over the platform default.
    for (const auto& [id, text] : read.texts)
        if (id == kMenuNoteId)
            note = text;
    return note;
}

HelpWindow::HelpWindow(const std::vector<HelpSection>& sections,
                       const std::vector<std::string>& notes, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Help"));
    QString html;
    // Every section becomes an h3 title followed by a two-column table, with the keys in bold on
    // the left. All text passes through htmlText, so characters such as '<' in a translation
    // cannot break the markup.
    for (const HelpSection& section : sections) {
        html += QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"3\">")
                    .arg(htmlText(section.title));
        for (const HelpRow& row : section.rows) {
            html += QStringLiteral("<tr><td style=\"padding-right:16px\"><b>%1</b></td>"
                                   "<td>%2</td></tr>")
                        .arg(htmlText(row.keys), htmlText(row.text));
        }
        html += QStringLiteral("</table>");
    }
    if (!notes.empty()) {
        html += QStringLiteral("<p><small>");
        for (const std::string& note : notes)
            html += htmlText(note) + QStringLiteral("<br>");
        html += QStringLiteral("</small></p>");
    }
    m_browser.setHtml(html);
    // With link opening off, clicking an anchor in the help does not replace the shown page.
    m_browser.setOpenLinks(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the browser all of the dialog's extra height, while the button row keeps its
    // natural size.
    layout->addWidget(&m_browser, 1);
    layout->addWidget(buttons);
    resize(640, 600);
}

void showHelpWindow(MainWindow& window) {
    // One help window, beside the game rather than in its way: F1 again brings it forward.
    if (auto* open = window.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    std::vector<std::string> items;
    // With no system menu, the items stay empty. Separators are skipped, so the menu section lists
    // only real entries, in menu order.
    if (SystemMenu* menu = window.systemMenu()) {
        for (QAction* action : menu->menu()->actions())
            if (!action->isSeparator())
                items.push_back(toStdString(action->text()));
    }
    const LocalHelp help = localHelp(window.locations().resourceDir, items);
    // Owned by the game's window, which deletes it at the latest; closing it deletes it sooner.
    auto* dialog = new HelpWindow(help.sections, help.notes, &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is not modal, so the board keeps taking input while help is open.
    dialog->setModal(false);
    dialog->show();
}

} // namespace tek
