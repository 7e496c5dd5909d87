#include "DialogAnswers.h"
#include "core/output/TextResultFile.h"
#include "gui/app/DestinationChooser.h"
#include "sheet/SpreadsheetProgram.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(DataDestination)

class TstDestinationChooser : public QObject
{
    Q_OBJECT
private slots:
    // The frame, its options top to bottom and their notes, by the names the windows' tests
    // and the help page use.
    void namesAndOrder()
    {
        DestinationChooser chooser;
        QCOMPARE(chooser.objectName(), QStringLiteral("Frame1"));
        QCOMPARE(chooser.title(), QStringLiteral("Data Destination"));
        QStringList order;
        for (int i = 0; i < chooser.layout()->count(); ++i) {
            QWidget *widget = chooser.layout()->itemAt(i)->widget();
            const auto *button = qobject_cast<QAbstractButton *>(widget);
            const auto *label = qobject_cast<QLabel *>(widget);
            order << widget->objectName() + QLatin1Char('=') +
                         (button ? button->text() : label->text());
        }
        const QString program = SpreadsheetProgram::name();
        QCOMPARE(order, QStringList({QStringLiteral("OpnMethod(1)=") + program,
                                     QStringLiteral("Label3=(Create New Sheet)"),
                                     QStringLiteral("OpnMethod(2)=") + program,
                                     QStringLiteral("Label4=(Send to cursor position on Sheet)"),
                                     QStringLiteral("OpnMethod(0)=Text File (CSV format)")}));
    }

    // An option for each row the windows offer (a stored number), none for the others: the
    // JSON lines of the command line have no option here.
    void optionsFollowTheTable()
    {
        DestinationChooser chooser;
        int offered = 0;
        for (const Destination &row : destinations()) {
            QCOMPARE(chooser.option(row.id) != nullptr, row.stored >= 0);
            if (row.stored >= 0)
                ++offered;
        }
        QVERIFY(!chooser.option(DataDestination::JsonLines));
        QCOMPARE(chooser.findChildren<QRadioButton *>().size(), offered);
    }

    void choice_data()
    {
        QTest::addColumn<DataDestination>("destination");
        QTest::addColumn<QString>("optionName");
        QTest::newRow("text file") << DataDestination::TextFile << "OpnMethod(0)";
        QTest::newRow("new sheet") << DataDestination::NewSheet << "OpnMethod(1)";
        QTest::newRow("cursor") << DataDestination::SheetCursor << "OpnMethod(2)";
    }
    // A click and the window's choice both read back as the destination and are signalled
    // once; clearing leaves no option chosen, and such a run goes to the cursor.
    void choice()
    {
        QFETCH(DataDestination, destination);
        QFETCH(QString, optionName);
        DestinationChooser chooser;
        QSignalSpy changed(&chooser, &DestinationChooser::destinationChanged);
        QVERIFY(!chooser.destination());

        chooser.findChild<QRadioButton *>(optionName)->click();
        QCOMPARE(chooser.destination(), std::optional(destination));
        QCOMPARE(chooser.destinationForRun(), destination);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<DataDestination>(), destination);

        chooser.setDestination(std::nullopt);
        QVERIFY(!chooser.destination());
        for (auto *button : chooser.findChildren<QRadioButton *>())
            QVERIFY(!button->isChecked());
        QCOMPARE(chooser.destinationForRun(), DataDestination::SheetCursor);

        // After clearing, the options are still exclusive.
        const auto other = destination == DataDestination::TextFile ? DataDestination::NewSheet
                                                                    : DataDestination::TextFile;
        chooser.setDestination(other);
        chooser.setDestination(destination);
        QCOMPARE(chooser.destination(), std::optional(destination));
        QVERIFY(!chooser.option(other)->isChecked());
        QCOMPARE(changed.count(), 3);
    }

    // A running window shuts the options; the frame and its notes stay as they are.
    void optionsEnabled()
    {
        DestinationChooser chooser;
        chooser.setOptionsEnabled(false);
        for (auto *button : chooser.findChildren<QRadioButton *>())
            QVERIFY(!button->isEnabled());
        QVERIFY(chooser.isEnabled());
        QVERIFY(chooser.findChild<QLabel *>(QStringLiteral("Label3"))->isEnabled());
        chooser.setOptionsEnabled(true);
        for (auto *button : chooser.findChildren<QRadioButton *>())
            QVERIFY(button->isEnabled());
    }

    // The result file: a save dialog with the result filter; a cancelled dialog gives none; a
    // file that cannot be opened is said so with its path and reason, and the dialog comes
    // back until a good name or a cancel; an existing file is replaced.
    void resultFile()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Frequency Characteristics"));
        auto *chooser = new DestinationChooser(&window);
        DialogAnswers answers;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier run\r\n");
        }
        const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder.csv"));
        answers.fileAnswers = {QString(), missingFolder, dir.path(), path};

        QVERIFY(!chooser->askResultFile());
        QVERIFY(answers.messages.isEmpty()); // a cancel is no fault
        const std::shared_ptr<TextResultFile> file = chooser->askResultFile();
        QVERIFY(file && file->isOpen());
        QCOMPARE(file->path(), path);
        QVERIFY(file->writeLine(QStringLiteral("1,2")));
        file->close();
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("1,2\r\n"));

        QCOMPARE(answers.fileRequests.size(), 4);
        QVERIFY(answers.fileRequests.at(0).save);
        QCOMPARE(answers.fileRequests.at(0).filter, QString::fromLatin1(Dialogs::ResultFileFilter));
        QCOMPARE(answers.messages.size(), 2); // the folder missing, then a folder's own name
        for (const QString &bad : {missingFolder, dir.path()}) {
            const Dialogs::MessageRequest &m = answers.messages.at(bad == missingFolder ? 0 : 1);
            QVERIFY2(m.text.startsWith(QStringLiteral("An error occurred when opening file ") +
                                       bad),
                     qPrintable(m.text));
            QVERIFY(m.text.contains(QLatin1String("Choose another")));
            QCOMPARE(m.title, window.windowTitle());
            QCOMPARE(m.icon, Dialogs::Icon::Exclamation);
        }
        answers.fileAnswers = {missingFolder, QString()}; // given up after the message
        QVERIFY(!chooser->askResultFile());
        QCOMPARE(answers.messages.size(), 3);
    }
};

QTEST_MAIN(TstDestinationChooser)
#include "tst_destinationchooser.moc"
