// The level browser over a generated collection: it opens on the level on screen, draws pictures
// only for what comes into view, filters by title and number, and opens a level by Enter or a
// double click.
#include "core/prompter.h"
#include "persist/players/collection.h"
#include "persist/players/settings_store.h"
#include "tests/generated_levels.h"
#include "ui/browser/level_browser.h"
#include "ui/browser/level_thumbnail.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace tek {

namespace {

// Level i is titled "generated i+1/0" (a title line belongs to the board before it), the last
// one has no title; level 3 is solved, level 5 has a game kept.
class FakeHost : public BrowserHost {
public:
    // fromText loads the generated text; m_prompter and m_store are declared before m_collection,
    // so they exist during the load and are destroyed after the collection.
    explicit FakeHost(int count) {
        CollectionLoadOptions options;
        options.fromText = true;
        m_collection =
            loadCollection(testdata::generatedCollection(0, count), options, m_prompter, m_store);
    }
    // A failed load leaves m_collection null, and the browser then sees no levels.
    int browserLevelCount() const override { return m_collection ? m_collection->slotCount() : 0; }
    Level* browserLevel(int index) override { return m_collection->levelAt(index); }
    // Counts every call, so tests can check that summaries are asked only for the rows that come
    // into view.
    LevelSummary browserSummary(int index) override {
        ++summaries;
        LevelSummary s;
        s.solved = index == 3;
        if (s.solved) {
            s.bestPushes = 7;
            s.bestMoves = 12;
        }
        s.inProgress = index == 5;
        return s;
    }
    // The level on screen, which the browser selects when it opens.
    int browserCurrentIndex() const override { return current; }
    // Records each open request in order, so a test can tell one open from two.
    void openBrowsedLevel(int index) override { opened.push_back(index); }

    int current = 0;
    int summaries = 0;
    std::vector<int> opened;

private:
    RecordingPrompter m_prompter;
    MemorySettingsStore m_store;
    std::shared_ptr<Collection> m_collection;
};

// The row is a position among the rows shown after filtering, not a level index.
QModelIndex shownRow(LevelBrowser& browser, int row) {
    return browser.view().model()->index(row, 0);
}

} // namespace

class LevelBrowserTest : public QObject {
    Q_OBJECT

private slots:
    // With 2000 levels and the current one at 1500, fewer than 200 pictures and summaries prove
    // that only rows in view were drawn.
    void opensOnTheLevelShownAndDrawsOnlyWhatIsInView() {
        FakeHost host(2000);
        QCOMPARE(host.browserLevelCount(), 2000);
        host.current = 1500;
        LevelBrowser browser(host);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QCOMPARE(browser.view().currentIndex().row(), 1500);
        QVERIFY(browser.view().viewport()->rect().intersects(
            browser.view().visualRect(browser.view().currentIndex())));
        QVERIFY(browser.model().picturesDrawn() > 0);
        QVERIFY(browser.model().picturesDrawn() < 200);
        QVERIFY(host.summaries < 200);
    }

    void showsNumberTitleAndRecord() {
        FakeHost host(10);
        LevelBrowser browser(host);
        // Row 3 shows number 4 and, by the host's naming, the title "generated 4/0".
        QCOMPARE(shownRow(browser, 3).data(Qt::DisplayRole).toString(),
                 QStringLiteral("4. generated 4/0"));
        // Level 3 is solved with 7 pushes and 12 moves, shown as a check mark and "7/12"; the kept
        // game of level 5 shows as an ellipsis.
        QCOMPARE(shownRow(browser, 3).data(LevelBrowserModel::SummaryRole).toString(),
                 QStringLiteral("\u2714 7/12"));
        QCOMPARE(shownRow(browser, 5).data(LevelBrowserModel::SummaryRole).toString(),
                 QStringLiteral("\u2026"));
        // Level 4 is neither solved nor kept, so its summary is empty.
        QCOMPARE(shownRow(browser, 4).data(LevelBrowserModel::SummaryRole).toString(), QString());
        QVERIFY(shownRow(browser, 3)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("best 7 pushes, best 12 moves")));
        const QPixmap picture = shownRow(browser, 0).data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(picture.size(),
                 QSize(LevelBrowserModel::kPictureSide, LevelBrowserModel::kPictureSide));
        // Asked again, the picture comes from the cache.
        const int drawn = browser.model().picturesDrawn();
        shownRow(browser, 0).data(Qt::DecorationRole);
        // An unchanged draw count shows the second request drew nothing new.
        QCOMPARE(browser.model().picturesDrawn(), drawn);
    }

    // The cases trace the host's titles: "GENERATED 1" matches, ignoring case, "generated 1/0" and
    // "generated 10/0" to "19/0", indices 0 and 9 to 18; "  3  " is trimmed and matches numbers or
    // titles 3, 13, 23 and the number 30.
    void filtersByTitleOrNumber() {
        FakeHost host(30);
        LevelBrowser browser(host);
        const struct {
            const char* text;
            std::vector<int> shown;
        } cases[] = {
            {"generated 2/", {1}},
            {"GENERATED 1", {0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
            {"2", {1, 11, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}}, // numbers 2, 2x; titles
            {"  3  ", {2, 12, 22, 29}}, // number 30 is the untitled last level
            {"nothing like it", {}},
        };
        for (const auto& c : cases) {
            browser.setFilterText(QString::fromLatin1(c.text));
            QCOMPARE(browser.shownIndices(), c.shown);
        }
        // An empty filter shows all 30 levels again.
        browser.setFilterText(QString());
        QCOMPARE(static_cast<int>(browser.shownIndices().size()), 30);
    }

    void typingOverThePicturesFilters() {
        FakeHost host(30);
        LevelBrowser browser(host);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.view().setFocus();
        // Keys typed while the view has focus go to the filter field, which then filters.
        QTest::keyClicks(&browser.view(), QStringLiteral("d 2/"));
        QCOMPARE(browser.filterField().text(), QStringLiteral("d 2/"));
        QCOMPARE(browser.shownIndices(), std::vector<int>{1});
    }

    void theLevelOnScreenStaysSelectedWhileItMatches() {
        FakeHost host(30);
        host.current = 12;
        LevelBrowser browser(host);
        // Index 12 is titled "generated 13/0", which matches, so the selection stays on it.
        browser.setFilterText(QStringLiteral("generated 1"));
        QCOMPARE(browser.view().currentIndex().data(LevelBrowserModel::IndexRole).toInt(), 12);
        browser.view().setFocus();
        // Enter on the view opens the selected level, index 12.
        QTest::keyClick(&browser.view(), Qt::Key_Return);
        QCOMPARE(host.opened, std::vector<int>{12});
    }

    void enterOpensTheSelectedLevelOnce() {
        FakeHost host(30);
        LevelBrowser browser(host);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // The level on screen (0) is filtered out: the first match is selected.
        QTest::keyClicks(&browser.filterField(), QStringLiteral("generated 2"));
        QCOMPARE(browser.view().currentIndex().data(LevelBrowserModel::IndexRole).toInt(), 1);
        QTest::keyClick(&browser.filterField(), Qt::Key_End); // the line edit keeps its keys
        QTest::keyClick(&browser.filterField(), Qt::Key_Return);
        QCOMPARE(host.opened, std::vector<int>{1});
        // Opening a level hides the browser.
        QVERIFY(!browser.isVisible());
        // After the browser has closed, openRow adds nothing, so the level is opened once.
        browser.openRow(0);
        QCOMPARE(host.opened.size(), std::size_t{1});
    }

    void doubleClickOpensALevel() {
        FakeHost host(30);
        LevelBrowser browser(host);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.setFilterText(QStringLiteral("generated 7/"));
        // Without this the view has not laid out its items, and visualRect is not valid yet.
        QApplication::processEvents(); // the view lays out its items
        const QRect rect = browser.view().visualRect(shownRow(browser, 0));
        QVERIFY(rect.isValid());
        QTest::mouseClick(browser.view().viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(host.opened.empty()); // one click only selects
        QTest::mouseDClick(browser.view().viewport(), Qt::LeftButton, {}, rect.center());
        // "generated 7/" matches only index 6, the one row shown.
        QCOMPARE(host.opened, std::vector<int>{6});
    }

    void thumbnailShowsTheBoardAndNotTheOutside() {
        FakeHost host(1);
        // Level "#@$ .#" rows: the picture has wall, man, box and target colours and stays
        // transparent around the board.
        const QImage image = drawLevelThumbnail(*host.browserLevel(0), 48);
        QCOMPARE(image.size(), QSize(48, 48));
        // The corner pixel lies outside the board, so it stays fully transparent.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QSet<QRgb> colours;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() >= 5); // transparent, wall, floor, box, man (and target)
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::LevelBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "level_browser_test.moc"
