#include "main_window_test_support.h"

#include "dialog_finder.h"
#include "spin_until.h"
#include "test_support.h"
#include "top_control_bar_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowImportTest : public RecordedMainWindowTest {
protected:
    void runFromTheBar()
    {
        for (QPushButton* button : parts().bar()->findChildren<QPushButton*>())
            if (button->toolTip().startsWith("Run Configured Simulations"))
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return parts().model()->simulationResultTimeline().has_value(); }));
        QCoreApplication::processEvents();
    }
};

} // namespace

// A picture renamed to .inp, and a network whose lines end in CR alone,
// picked through the bar's import button, leave the example, its results and
// the revision choice, and say why.
TEST_F(MainWindowImportTest, AFileThatIsNoNetworkLeavesTheLoadedOne)
{
    showWindow();
    parts().chooseExample("ZARVO 4 Tanks");
    parts().bar()->setSelectedSimulationQualityAnalyses({});
    runFromTheBar();
    HydraulicData* model = parts().model();
    const QUuid networkUuid = model->networkHydraulic().uuid;

    const zarvo::test::TemporaryDirectory folder;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    const struct {
        const char* fileName;
        QByteArray content;
        const char* why;
    } cases[] = {
        {"site photo.inp", png, "site photo.inp does not contain a network: no junction, reservoir or tank"},
        {"old mac.inp", "[JUNCTIONS]\rJ1 10\r[RESERVOIRS]\rR1 50\r[PIPES]\rP1 R1 J1 100 100 100\r[END]\r",
         "old mac.inp cannot be imported: its lines end in CR alone (carriage return), which the engine does not "
         "read as line ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::filesystem::path path = folder.file(c.fileName);
        zarvo::test::writeTextFile(path, c.content.toStdString());

        QTest::mouseClick(buttonWithTooltip(*parts().bar(), "Import project"), Qt::LeftButton);
        ASSERT_TRUE(pickInFileDialog(QString::fromStdString(path.string())));
        ASSERT_TRUE(spinUntil([] { return openWindow<QMessageBox>("EPANET import failed") != nullptr; }));
        QTest::qWait(1);

        EXPECT_EQ(model->networkHydraulic().uuid, networkUuid);
        EXPECT_EQ(model->networkHydraulic().tanks.size(), 4);
        EXPECT_TRUE(model->simulationResultTimeline().has_value()) << "the run's results stay";
        EXPECT_EQ(parts().comboStartingWith("Select revision")->currentText(), "ZARVO 4 Tanks");
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, "The selected EPANET project could not be imported.");
        EXPECT_TRUE(boxes[0].details.contains(c.why)) << boxes[0].details.toStdString();
    }
}

// The import button pressed again while its file dialog is open brings that
// dialog forward instead of opening another; the file picked there is
// imported once, and the button opens a new dialog after it.
TEST_F(MainWindowImportTest, TheImportButtonOpensOneFileDialogAtATime)
{
    showWindow();
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path file = folder.file("two nodes.inp");
    zarvo::test::writeTextFile(file, "[JUNCTIONS]\n J1 90 10\n[RESERVOIRS]\n R1 100\n"
                                     "[PIPES]\n P1 R1 J1 500 150 100\n"
                                     "[COORDINATES]\n J1 10 10\n R1 0 0\n[BACKDROP]\n UNITS METERS\n[END]\n");
    QSignalSpy loaded(parts().model(), &HydraulicData::signalNetworkLoaded);
    QAbstractButton* import = buttonWithTooltip(*parts().bar(), "Import project");
    for (int press = 0; press < 3; ++press) {
        QTest::mouseClick(import, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([] { return openFileDialogs() > 0; }));
        EXPECT_EQ(openFileDialogs(), 1) << "press " << press;
    }
    ASSERT_TRUE(pickInFileDialog(QString::fromStdString(file.string())));
    ASSERT_TRUE(spinUntil([&] { return openFileDialogs() == 0 && !loaded.isEmpty(); }));
    EXPECT_EQ(parts().model()->networkHydraulic().junctions.size(), 1);
    takeMessageBoxes();

    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([] { return openFileDialogs() == 1; })) << "a new dialog once the last one closed";
    EXPECT_EQ(loaded.size(), 1);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QFileDialog*>(window) && window->isVisible())
            QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([] { return openFileDialogs() == 0; }));
}

// A published network whose UNITS None coordinates (near 4.1e8) are placed
// as metres around 0 deg, 0 deg, some 13,000 km wide: the import says it put
// them there by a guess.
TEST_F(MainWindowImportTest, ANetworkPlacedByAGuessSaysSo)
{
    showWindow();
    HydraulicData* model = parts().model();
    QTest::mouseClick(buttonWithTooltip(*parts().bar(), "Import project"), Qt::LeftButton);
    ASSERT_TRUE(pickInFileDialog(QString::fromStdString(zarvo::test::networkFile("richmond.inp").string())));
    ASSERT_TRUE(spinUntil([] { return openWindow<QMessageBox>("Project imported with warnings") != nullptr; }));
    QTest::qWait(1);

    EXPECT_EQ(model->networkHydraulic().name, "richmond");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Project imported with warnings");
    EXPECT_TRUE(boxes[0].details.contains("EPANET map geometry has no usable coordinate reference; ZARVO "
                                          "interpreted one map unit as one metre and centered the network at "
                                          "WGS84 0°,0°."))
        << boxes[0].details.toStdString();
}

// A file saved in the Windows code page with an accented ID, a comment, a tag,
// a label and a title, picked through the bar's import button: the window says
// which code page it read, and the model holds the real characters.
TEST_F(MainWindowImportTest, AWindowsCodePageFileSaysSoAndKeepsItsCharacters)
{
    showWindow();
    HydraulicData* model = parts().model();
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path file = folder.file("reseau.inp");
    // é is 0xE9 and â 0xE2 in the code page; neither is UTF-8 on its own.
    zarvo::test::writeTextFile(file, "[TITLE]\nR\xE9seau du ch\xE2teau\n"
                                     "[JUNCTIONS]\n N\xE9ud1 90 10 ;R\xE9servoir haut\n"
                                     "[RESERVOIRS]\n R1 100\n"
                                     "[PIPES]\n P1 R1 N\xE9ud1 500 150 100\n"
                                     "[TAGS]\n NODE N\xE9ud1 Vieux_r\xE9seau\n"
                                     "[COORDINATES]\n N\xE9ud1 10 10\n R1 0 0\n"
                                     "[LABELS]\n 5 5 \"Ch\xE2teau d'eau\"\n"
                                     "[OPTIONS]\n UNITS CMH\n[END]\n");
    QTest::mouseClick(buttonWithTooltip(*parts().bar(), "Import project"), Qt::LeftButton);
    ASSERT_TRUE(pickInFileDialog(QString::fromStdString(file.string())));
    ASSERT_TRUE(spinUntil([] { return openWindow<QMessageBox>("Project imported with warnings") != nullptr; }));
    QTest::qWait(1);

    const NetworkHydraulic& network = model->networkHydraulic();
    EXPECT_EQ(network.titleLine1, "Réseau du château");
    ASSERT_EQ(network.junctions.size(), 1);
    EXPECT_EQ(network.junctions[0].id, "Néud1");
    EXPECT_EQ(network.junctions[0].metadata.comment, "Réservoir haut");
    EXPECT_EQ(network.junctions[0].metadata.tags, QStringList{"Vieux_réseau"});
    ASSERT_EQ(network.mapLabels.size(), 1);
    EXPECT_EQ(network.mapLabels[0].text, "Château d'eau");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].details.contains("Lines 2, 4, 8, 10, 12 and 1 more hold bytes that are not UTF-8; they were read in "
                                          "the Windows-1252 (Western European) code page"))
        << boxes[0].details.toStdString();
    EXPECT_FALSE(boxes[0].details.contains(QChar(0xFFFD))) << boxes[0].details.toStdString();
}
