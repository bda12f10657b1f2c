// The box for a message that stands for many items, alone and as the window's prompter shows it.
#include "ui/dialogs/detailed_message_box.h"
#include "ui/platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace tek {

// A QtTest object: qExec in main runs each private slot as a test, and a slot with a _data twin
// runs once for every row that twin adds.
class DetailedMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Two rows, details with a line break and a null QString, so an absent detail text must come
    // back as an empty detailedText.
    void buildsAWarningWithItsDetails_data() {
        QTest::addColumn<QString>("details");
        QTest::newRow("with details") << QStringLiteral("line 1\nline 2");
        QTest::newRow("without details") << QString();
    }

    void buildsAWarningWithItsDetails() {
        QFETCH(QString, details);
        const auto box = DetailedMessageBox::build(nullptr, QStringLiteral("Title"), "Summary",
                                                   details.toStdString());
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QStringLiteral("Title"));
        QCOMPARE(box->text(), QStringLiteral("Summary"));
        QCOMPARE(box->detailedText(), details);
        // The comparison is against the exact button set, so any standard button besides Ok fails
        // it.
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The window's prompter shows the summary and the details in one box.
    void prompterShowsOneBoxWithDetails() {
        QString seenText;
        QString seenDetails;
        int boxes = 0;
        // detailedMessage blocks in the box's modal loop, so this 10 ms timer, running inside that
        // loop, finds the box, copies its texts and clicks Ok to let the call return; boxes counts
        // every box it met.
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            ++boxes;
            seenText = box->text();
            seenDetails = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        timer.start();
        QtPrompter prompter;
        prompter.detailedMessage("3 levels read, 2 of them refused",
                                 "Invalid sokoban level 1 (lines 1 - 3) no person!");
        timer.stop();
        QCOMPARE(boxes, 1);
        QCOMPARE(seenText, QStringLiteral("3 levels read, 2 of them refused"));
        QCOMPARE(seenDetails, QStringLiteral("Invalid sokoban level 1 (lines 1 - 3) no person!"));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Set before QApplication exists, so Qt picks the offscreen platform and the test needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::DetailedMessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "detailed_message_box_test.moc"
