// Tests of the message-box prompter: the buttons it offers, the answers it returns, and how it
// shows 8-bit and UTF-8 texts.
#include "ui/platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <string>

namespace tek {

namespace {

// What was seen on the next message box before `button` was pressed on it.
struct SeenBox {
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool found = false;
};

// Waits for the next modal message box, records it and presses `button` (or the first one it
// has when `button` is missing, so that a wrong box never blocks the test).
void pressOnNextBox(QMessageBox::StandardButton button, SeenBox& seen) {
    // The timer is parented to the application so that it outlives this function. It polls every
    // 10 ms because the prompter's call blocks in a modal loop, and during that loop only timer
    // events like this one can reach the box.
    auto* timer = new QTimer(QApplication::instance());
    timer->setInterval(10);
    // `seen` is captured by reference, so it must live until the box has been handled. Each test
    // keeps it as a local that stays alive across the blocking call.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, &seen] {
        // On ticks before the box opens there is no modal widget, or it is not a message box, so
        // the lambda returns and waits for the next tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // Stopping first makes the lambda act on one box only. deleteLater is used instead of
        // delete because this code runs inside the timer's own timeout.
        timer->stop();
        timer->deleteLater();
        seen.found = true;
        seen.text = box->text();
        seen.buttons = box->standardButtons();
        seen.icon = box->icon();
        // button() returns null when the box does not offer `button`. The fallback click still
        // closes that box, and the comparisons then report the wrong buttons.
        QAbstractButton* pressed = box->button(button);
        if (pressed == nullptr)
            pressed = box->buttons().front();
        // The click closes the box, which ends the modal call, so the prompter returns the answer
        // that belongs to this button.
        pressed->click();
    });
    timer->start();
}

} // namespace

class QtPrompterTest : public QObject {
    Q_OBJECT

private slots:
    // The columns are plain ints so that the enums and QMessageBox flags can share one table.
    // `offered` is the OR of the standard buttons the box must show. For example, B::OkCancel must
    // offer Ok | Cancel, and pressing Ok must give A::Yes.
    void askOffersButtonsAndMapsTheAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("offered");
        using B = Prompter::Buttons;
        using A = Prompter::Answer;
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        const int yesNoCancel = yesNo | QMessageBox::Cancel;
        const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::newRow("ok") << int(B::Ok) << int(QMessageBox::Ok) << int(A::Yes)
                            << int(QMessageBox::Ok);
        QTest::newRow("yes of yes/no")
            << int(B::YesNo) << int(QMessageBox::Yes) << int(A::Yes) << yesNo;
        QTest::newRow("no of yes/no")
            << int(B::YesNo) << int(QMessageBox::No) << int(A::No) << yesNo;
        QTest::newRow("no of yes/no/cancel")
            << int(B::YesNoCancel) << int(QMessageBox::No) << int(A::No) << yesNoCancel;
        QTest::newRow("cancel of yes/no/cancel")
            << int(B::YesNoCancel) << int(QMessageBox::Cancel) << int(A::Cancel) << yesNoCancel;
        QTest::newRow("ok of ok/cancel")
            << int(B::OkCancel) << int(QMessageBox::Ok) << int(A::Yes) << okCancel;
        QTest::newRow("cancel of ok/cancel")
            << int(B::OkCancel) << int(QMessageBox::Cancel) << int(A::Cancel) << okCancel;
    }

    void askOffersButtonsAndMapsTheAnswer() {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QFETCH(int, offered);
        QtPrompter prompter;
        SeenBox seen;
        // The press is armed before ask() because ask() does not return until the box is closed.
        pressOnNextBox(QMessageBox::StandardButton(press), seen);
        const Prompter::Answer got = prompter.ask("Convert it?", Prompter::Buttons(buttons));
        QVERIFY(seen.found);
        QCOMPARE(seen.text, QStringLiteral("Convert it?"));
        // Both sides are compared as ints because StandardButtons is a flag set, and the expected
        // value is built from OR-ed ints.
        QCOMPARE(int(seen.buttons), offered);
        QCOMPARE(int(got), answer);
    }

    // Questions about something that went wrong (an export file that cannot be written, a
    // solution that does not solve its level) carry the warning icon; other questions the
    // question mark.
    void warningsAndQuestionsShowTheirIcons() {
        QtPrompter prompter;
        const std::string text = "Error in solution (line 5) for level starting at line 1";
        // The loop runs the warning case first and the plain question second, each with its own
        // SeenBox and its own timer.
        for (const bool warning : {true, false}) {
            SeenBox seen;
            // Cancel is pressed in both passes, so Answer::Cancel also checks that the OK/Cancel
            // mapping is the same for warnings.
            pressOnNextBox(QMessageBox::Cancel, seen);
            const Prompter::Answer got =
                warning ? prompter.askWarning(text, Prompter::Buttons::OkCancel)
                        : prompter.ask(text, Prompter::Buttons::OkCancel);
            QVERIFY(seen.found);
            QCOMPARE(seen.icon, warning ? QMessageBox::Warning : QMessageBox::Question);
            QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QCOMPARE(got, Prompter::Answer::Cancel);
        }
    }

    void messageShowsTheText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // The UTF-8 row and the 8-bit row both expect this same text, so message() must decode
        // either encoding to the same characters.
        const QString greeting = QStringLiteral("Gr\u00fc\u00dfe <level.xsb>");
        QTest::newRow("plain") << QByteArray("Can not open file <a.xsb>")
                               << QStringLiteral("Can not open file <a.xsb>");
        // The literal is split before "e" because a hex escape takes every hex digit that follows
        // it. Without the split, "\x9fe" would be read as one escape.
        QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                             "e <level.xsb>")
                               << greeting;
        QTest::newRow("8-bit") << QByteArray("Gr\xfc\xdf"
                                             "e <level.xsb>")
                               << greeting;
    }

    void messageShowsTheText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QtPrompter prompter;
        SeenBox seen;
        pressOnNextBox(QMessageBox::Ok, seen);
        // The std::string is built with an explicit length so that every byte of the QByteArray is
        // passed on as it is.
        prompter.message(std::string(bytes.constData(), std::size_t(bytes.size())));
        QVERIFY(seen.found);
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // This must be set before QApplication is built, because the platform plugin is chosen then.
    // The offscreen platform lets modal boxes open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::QtPrompterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_prompter_test.moc"
