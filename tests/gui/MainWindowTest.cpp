// The main window driven through its widgets, with the file dialogs
// answered by the test: its first state, the read and convert commands, the
// camera dialog across conversions, and the end of the program.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

#include "ModalAnswer.h"
#include "gui/FileDialogs.h"
#include "gui/MainWindow.h"
#include "gui/SelectDialog.h"
#include "gui/TwipsLayout.h"

using vantorel::FileDialogs;
using vantorel::frmMain;
using vantorel::frmSelect;
using vantorel::testing::AnswerModal;
using vantorel::testing::Toggle;

namespace {

// The sample drawing from the source tree. Reading it gives 3 entities: one 3DFACE and two POINTs
// carrying camera and target markers.
const QString kHouse = QStringLiteral(VANTOREL_SOURCE_DIR "/examples/house.dxf");

// Answers the window's file dialogs from queues; an empty queue cancels.
class ScriptedDialogs : public FileDialogs {
public:
    // A dialog answer: the folder and the file name, as narrow strings the way the window receives
    // them.
    struct Answer {
        std::string folder, fileName;
    };
    // One answer is used per call. A nullopt entry cancels just as an empty queue does, so a test
    // can script a cancel between real answers.
    std::deque<std::optional<Answer>> opens, saves;
    int openCalls = 0, saveCalls = 0;
    // The parent passed to the most recent file dialog of any kind, so tests can check that the
    // dialogs belong to the main window.
    QWidget* owner = nullptr;

    bool OpenDrawing(QWidget* Owner, std::string& Folder, std::string& FileName) override {
        ++openCalls;
        return Take(opens, Owner, Folder, FileName);
    }
    bool SaveScene(QWidget* Owner, std::string& Folder, std::string& FileName) override {
        ++saveCalls;
        return Take(saves, Owner, Folder, FileName);
    }
    bool SaveImage(QWidget* Owner, std::string& Folder, std::string& FileName) override {
        return Take(images, Owner, Folder, FileName);
    }
    bool SaveReport(QWidget* Owner, std::string& Folder, std::string& FileName) override {
        return Take(reports, Owner, Folder, FileName);
    }
    std::deque<std::optional<Answer>> images, reports;

private:
    // Records the owner before looking at the queue, so even a cancelled call shows which widget
    // asked. It fills Folder and FileName only on a real answer.
    bool Take(std::deque<std::optional<Answer>>& queue, QWidget* Owner, std::string& Folder,
              std::string& FileName) {
        owner = Owner;
        if (queue.empty()) return false;
        const std::optional<Answer> answer = queue.front();
        queue.pop_front();
        if (!answer) return false;
        Folder = answer->folder;
        FileName = answer->fileName;
        return true;
    }
};

// Splits a path into its absolute folder and file name, both converted with QFile::encodeName.
// Example: out/house.pov gives the absolute out folder and "house.pov".
ScriptedDialogs::Answer At(const QString& path) {
    const QFileInfo info(path);
    return {QFile::encodeName(info.absolutePath()).toStdString(),
            QFile::encodeName(info.fileName()).toStdString()};
}

// Looks a child up by object name at any depth. qFatal stops the whole test run when a control is
// missing, rather than failing just one check.
template <class T>
T* Child(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

QString Status(frmMain& window) { return Child<QLabel>(window, "lblStatus")->text(); }

// Plain files only, sorted by name, so subfolders never count as written output.
QStringList FilesIn(const QString& folder) {
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    return files;
}

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// An unreadable or missing file reads as an empty array, so comparisons against it fail instead of
// crashing.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records the values the progress bar shows each time it paints.
class PaintRecorder : public QObject {
public:
    QList<int> values;
    // Samples the bar's value on each paint and returns false, so painting goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) values << static_cast<QProgressBar*>(watched)->value();
        return false;
    }
};

}  // namespace

// Each private slot is a test. init runs before each one, so every test starts with an empty
// output folder and empty dialog queues.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void firstState();
    void readShowsCountAndMakesConvertTheDefault();
    void convertRefusedWithoutDrawing_data();
    void convertRefusedWithoutDrawing();
    void conversionFollowsTheCheckBoxes_data();
    void conversionFollowsTheCheckBoxes();
    void cameraChoicesStayAcrossConversions();
    void namedViewsAreOfferedAsCameras();
    void smoothingFollowsItsCheckBoxAndAngle();
    void failuresFollowTheStatusText();
    void warningsGoToTheTooltip();
    void reportOfTheLastConversionFromTheStatusMenu();
    void conversionNeverWritesOverTheDrawing();
    void aboutBoxOnBackgroundDoubleClick();
    void saveDialogListsOnlyScenes();
    void closingEndsTheProgramWithTheDialogHidden();

private:
    // Queues an open answer for path and clicks cmdStart, so the read runs inside the click.
    void Read(frmMain& window, const QString& path);
    // Queues a save answer for scene in the output folder and clicks cmdWrite.
    void Convert(frmMain& window, const QString& scene);

    std::unique_ptr<QTemporaryDir> out_;
    ScriptedDialogs dialogs_;
};

void MainWindowTest::init() {
    out_ = std::make_unique<QTemporaryDir>();
    QVERIFY(out_->isValid());
    // Assigning a fresh object empties every queue and zeroes the call counters and owner. The
    // window under test holds dialogs_ by reference, so the object must stay in place rather than
    // be replaced by another instance.
    dialogs_ = ScriptedDialogs();
}

void MainWindowTest::Read(frmMain& window, const QString& path) {
    dialogs_.opens.push_back(At(path));
    QTest::mouseClick(Child<QPushButton>(window, "cmdStart"), Qt::LeftButton);
}

void MainWindowTest::Convert(frmMain& window, const QString& scene) {
    dialogs_.saves.push_back(At(out_->filePath(scene)));
    QTest::mouseClick(Child<QPushButton>(window, "cmdWrite"), Qt::LeftButton);
}

void MainWindowTest::firstState() {
    frmMain window(dialogs_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Vantorel"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(Status(window), QStringLiteral("Ready..."));
    QVERIFY(!Child<QProgressBar>(window, "pbReading")->isVisible());
    QVERIFY(Child<QLabel>(window, "lblStatus")->isVisible());
    // No reader exists before the first read.
    QVERIFY(!window.Reader());

    // Name, caption, enabled, checked, and the place in twips.
    const struct {
        const char* name;
        const char* caption;
        bool enabled, checked;
        QRect twips;
    } controls[] = {
        {"cmdStart", "&Read DXF File", true, false, {0, 0, 1335, 735}},
        {"cmdWrite", "&Convert to POV", false, false, {0, 720, 1335, 735}},
        {"cmdPreview", "&Preview", false, false, {0, 1575, 1335, 405}},
        {"chkTextures", "Make new &textures", true, true, {1440, 0, 1695, 195}},
        {"chkBlocks", "Make new &blocks", true, true, {1440, 240, 1695, 195}},
        {"chkLayers", "&Use layers as textures", true, true, {1440, 480, 1935, 195}},
        {"chkNoPOV", "&Do not write POV file", true, false, {1440, 720, 1815, 195}},
        {"chkHeader", "&Include custom header", true, false, {1440, 960, 1935, 195}},
        {"chkMegaPOV", "Use &MegaPOV syntax", true, false, {1440, 1200, 1935, 195}},
        {"chkPlaceInserts", "Place inserted bloc&ks", true, false, {1440, 1440, 1935, 195}},
        {"chkAllGeometry", "Convert &all 3D geometry", true, false, {1440, 1680, 1935, 195}},
        {"chkFrame", "Add camera and &lights", true, false, {1440, 1920, 1935, 195}},
        {"chkSmooth", "Smoot&h below", false, false, {1440, 2205, 1320, 195}},
    };
    // The window is 3390 twips wide and a margin on each side; every place
    // scales by the same factor.
    constexpr int margin = vantorel::TwipsLayout::kMarginTwips;
    // Pixels per twip on each axis. The layout is 3390 by 2820 twips plus a margin on every side,
    // and each control is expected at (twips + margin) times this factor, within one pixel.
    // Example: cmdStart at twips (0, 0) lands at margin * perTwipX across.
    const double perTwipX = window.width() / (3390.0 + 2 * margin),
                 perTwipY = window.height() / (2820.0 + 2 * margin);
    const auto near = [](int pixels, double expected) {
        return std::abs(pixels - expected) <= 1.0;
    };
    for (const auto& control : controls) {
        QAbstractButton* button = Child<QAbstractButton>(window, control.name);
        QCOMPARE(button->text(), QString::fromLatin1(control.caption));
        QCOMPARE(button->isEnabled(), control.enabled);
        QCOMPARE(button->isChecked(), control.checked);
        const QRect at = button->geometry();
        QVERIFY2(near(at.x(), (control.twips.x() + margin) * perTwipX) &&
                     near(at.y(), (control.twips.y() + margin) * perTwipY) &&
                     near(at.width(), control.twips.width() * perTwipX) &&
                     near(at.height(), control.twips.height() * perTwipY),
                 control.name);
        // Nothing cut off.
        QVERIFY2(
            at.width() >= button->sizeHint().width() && at.height() >= button->sizeHint().height(),
            control.name);
    }
    // The progress bar takes the status label's exact place, and only one of them is visible at a
    // time.
    QCOMPARE(Child<QProgressBar>(window, "pbReading")->geometry(),
             Child<QLabel>(window, "lblStatus")->geometry());
    QVERIFY(near(Child<QLabel>(window, "lblStatus")->y(), (2535 + margin) * perTwipY));
    // No control touches the window's edge.
    const QRect inside = window.rect().adjusted(4, 4, -4, -4);
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(inside.contains(control->geometry()), qPrintable(control->objectName()));
    // Once corrected by the ratio of logical DPI, the horizontal and vertical scales agree within
    // 0.01, so the twips are turned into pixels through the screen's DPI.
    QVERIFY(std::abs(perTwipX - perTwipY * window.logicalDpiX() / window.logicalDpiY()) < 0.01);

    auto* start = Child<QPushButton>(window, "cmdStart");
    QVERIFY(start->isDefault());
    QVERIFY(!Child<QPushButton>(window, "cmdWrite")->isDefault());
    // Before any read, the read command is both the default button and the focus widget.
    QCOMPARE(window.focusWidget(), start);

    // The main window is no dialog that Escape would close.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    // Neither Escape nor anything else in this test opened a file dialog.
    QCOMPARE(dialogs_.openCalls + dialogs_.saveCalls, 0);
}

void MainWindowTest::readShowsCountAndMakesConvertTheDefault() {
    frmMain window(dialogs_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* bar = Child<QProgressBar>(window, "pbReading");
    PaintRecorder painted;
    // Watching only while the read runs means each recorded value comes from that read's own
    // repaints.
    bar->installEventFilter(&painted);

    Read(window, kHouse);
    bar->removeEventFilter(&painted);
    QCOMPARE(dialogs_.openCalls, 1);
    QCOMPARE(dialogs_.owner, &window);
    // The status gives the entity count and the reader's return code.
    QCOMPARE(Status(window), QStringLiteral("3 entities read (return code 0)"));
    // The bar painted while the read held the event loop, from 0 to the end.
    QVERIFY(!painted.values.isEmpty());
    QCOMPARE(painted.values.first(), 0);
    QCOMPARE(painted.values.last(), 100);
    // The bar is hidden again once the read ends.
    QVERIFY(!bar->isVisible());

    auto* start = Child<QPushButton>(window, "cmdStart");
    auto* write = Child<QPushButton>(window, "cmdWrite");
    QVERIFY(write->isEnabled());
    // After a successful read the convert command becomes the default button and takes the focus.
    QVERIFY(write->isDefault());
    QVERIFY(!start->isDefault());
    QCOMPARE(window.focusWidget(), write);
    QVERIFY(window.Reader() && window.Reader()->EntityCount() == 3);

    // Enter now starts a conversion, wherever the focus is.
    Child<QCheckBox>(window, "chkLayers")->setFocus();
    // Return on a focused check box triggers the default button, cmdWrite. The save queue is
    // empty, so the scripted dialog cancels.
    QTest::keyClick(Child<QCheckBox>(window, "chkLayers"), Qt::Key_Return);
    QCOMPARE(dialogs_.saveCalls, 1);  // cancelled: nothing else happens
    QCOMPARE(Status(window), QStringLiteral("3 entities read (return code 0)"));
    QVERIFY(FilesIn(out_->path()).isEmpty());
}

void MainWindowTest::convertRefusedWithoutDrawing_data() {
    // The bytes are written to the second drawing. "-" means nothing is written, so the file does
    // not exist.
    QTest::addColumn<QByteArray>("drawing");  // written as the second drawing; empty: cancel
    QTest::addColumn<QString>("status");      // after the second read

    // A cancelled read keeps the first read's status. Unreadable content gives return code 2 and a
    // missing file gives return code 1.
    QTest::newRow("cancelled read") << QByteArray() << "3 entities read (return code 0)";
    QTest::newRow("not a DXF file") << QByteArray("hello\n") << "0 entities read (return code 2)";
    QTest::newRow("no such file") << QByteArray("-") << "0 entities read (return code 1)";
}

void MainWindowTest::convertRefusedWithoutDrawing() {
    QFETCH(QByteArray, drawing);
    QFETCH(QString, status);
    frmMain window(dialogs_);
    window.show();
    Read(window, kHouse);

    QTemporaryDir in;
    const QString path = in.filePath(QStringLiteral("second.dxf"));
    // No open answer is queued, so the dialog cancels.
    if (drawing.isEmpty()) {
        QTest::mouseClick(Child<QPushButton>(window, "cmdStart"), Qt::LeftButton);  // cancels
    } else {
        if (drawing != "-") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(drawing);
        }
        Read(window, path);
    }
    // The cancelled open counts too: two opens in every row.
    QCOMPARE(dialogs_.openCalls, 2);
    QCOMPARE(Status(window), status);
    auto* write = Child<QPushButton>(window, "cmdWrite");
    QVERIFY(write->isEnabled());
    // The previous drawing is gone either way.
    QVERIFY(window.Reader());
    // Even after a cancel the reader exists but is empty, with no layers, blocks or entities.
    QCOMPARE(window.Reader()->EntityCount(), 0);
    QVERIFY(!window.Reader()->FirstLayer() && !window.Reader()->FirstBlock() &&
            !window.Reader()->FirstEntity());

    // A save answer is queued, yet the save dialog is never asked for: the window turns the
    // conversion down before asking. The answer stays in the queue unused.
    dialogs_.saves.push_back(At(out_->filePath(QStringLiteral("house.pov"))));
    QTest::mouseClick(write, Qt::LeftButton);
    QCOMPARE(dialogs_.saveCalls, 0);
    QVERIFY2(Status(window).startsWith(QStringLiteral("Nothing converted")),
             qPrintable(Status(window)));
    QVERIFY(FilesIn(out_->path()).isEmpty());
}

void MainWindowTest::conversionFollowsTheCheckBoxes_data() {
    QTest::addColumn<bool>("textures");
    QTest::addColumn<bool>("blocks");
    QTest::addColumn<bool>("noPov");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QStringList>("files");
    // onlyThose demands exactly the listed files. Otherwise other files may exist beside them.
    QTest::addColumn<bool>("onlyThose");
    QTest::addColumn<QString>("status");
    // Whether the camera dialog appears. It appears only when a scene file is written.
    QTest::addColumn<bool>("cameraDialog");

    const QString scene = QStringLiteral("Final POV file saved (return code 0)");
    const QString objects = QStringLiteral("Objects saved (return code 0)");
    QTest::newRow("default options")
        << true << true << false << "house.pov"
        << QStringList{"houseT.inc", "house.inc", "house.pov"} << false << scene << true;
    QTest::newRow("no scene file")
        << true << true << true << "house.pov" << QStringList{"houseT.inc", "house.inc"} << true
        << objects << false;
    QTest::newRow("objects file only") << false << false << true << "house.pov"
                                       << QStringList{"house.inc"} << true << objects << false;
    // The chosen .txt name is used only for its stem: the scene and include files are still named
    // scene.pov, scene.inc and sceneT.inc.
    QTest::newRow("another extension chosen")
        << true << true << false << "scene.txt"
        << QStringList{"sceneT.inc", "scene.inc", "scene.pov"} << false << scene << true;
}

void MainWindowTest::conversionFollowsTheCheckBoxes() {
    QFETCH(bool, textures);
    QFETCH(bool, blocks);
    QFETCH(bool, noPov);
    QFETCH(QString, scene);
    QFETCH(QStringList, files);
    QFETCH(bool, onlyThose);
    QFETCH(QString, status);
    QFETCH(bool, cameraDialog);

    frmMain window(dialogs_);
    window.show();
    Read(window, kHouse);
    Child<QCheckBox>(window, "chkTextures")->setChecked(textures);
    Child<QCheckBox>(window, "chkBlocks")->setChecked(blocks);
    Child<QCheckBox>(window, "chkNoPOV")->setChecked(noPov);

    bool shown = false;
    // The returned timer keeps answering dialogs until it is deleted. It is deleted right after
    // the conversion, so it cannot answer later dialogs. QPointer turns null if the timer is
    // already gone, and deleting null does nothing.
    QPointer<QTimer> poll = AnswerModal<frmSelect>(
        [](frmSelect& dialog) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
        },
        &shown);
    Convert(window, scene);
    delete poll.data();

    QCOMPARE(dialogs_.saveCalls, 1);
    QCOMPARE(dialogs_.owner, &window);
    QCOMPARE(shown, cameraDialog);
    QCOMPARE(Status(window), status);
    const QStringList written = FilesIn(out_->path());
    for (const QString& file : files) QVERIFY2(written.contains(file), qPrintable(file));
    if (onlyThose) QCOMPARE(written.size(), files.size());
}

void MainWindowTest::smoothingFollowsItsCheckBoxAndAngle() {
    frmMain window(dialogs_);
    window.show();
    auto* all = Child<QCheckBox>(window, "chkAllGeometry");
    auto* smooth = Child<QCheckBox>(window, "chkSmooth");
    auto* angle = Child<QSpinBox>(window, "spnSmoothAngle");
    // Smoothing shades the surfaces all 3D geometry gathers.
    QVERIFY(!smooth->isEnabled() && !angle->isEnabled());
    QCOMPARE(angle->value(), 30);
    all->setChecked(true);
    QVERIFY(smooth->isEnabled() && !angle->isEnabled());
    smooth->setChecked(true);
    QVERIFY(angle->isEnabled());
    angle->setValue(45);

    Read(window, kHouse);
    // No POV file means no camera dialog. Both conversions write house.inc to the same place, the
    // second one over the first.
    Child<QCheckBox>(window, "chkNoPOV")->setChecked(true);
    Convert(window, QStringLiteral("house.pov"));
    QVERIFY(Contents(out_->filePath(QStringLiteral("house.inc"))).contains("normal_vectors"));
    smooth->setChecked(false);
    QVERIFY(!angle->isEnabled());
    Convert(window, QStringLiteral("house.pov"));
    const QByteArray flat = Contents(out_->filePath(QStringLiteral("house.inc")));
    // Without smoothing the mesh is still a mesh2, but it has no normal_vectors.
    QVERIFY(flat.contains("mesh2") && !flat.contains("normal_vectors"));
}

void MainWindowTest::cameraChoicesStayAcrossConversions() {
    frmMain window(dialogs_);
    window.show();
    Read(window, kHouse);

    // First conversion: the drawing's camera and target points, as x, z, y.
    QPointer<frmSelect> first;
    // The dialog is kept in a QPointer, so the test can later check that the same object survives,
    // hidden, between conversions.
    AnswerModal<frmSelect>([&](frmSelect& dialog) {
        first = &dialog;
        auto* cameras = Child<QComboBox>(dialog, "cboCamera");
        auto* targets = Child<QComboBox>(dialog, "cboTarget");
        QCOMPARE(cameras->count(), 1);
        QCOMPARE(cameras->itemText(0), QStringLiteral("2, -10, 1.6"));
        QCOMPARE(targets->count(), 1);
        QCOMPARE(targets->itemText(0), QStringLiteral("2, 0, 1.5"));
        Child<QComboBox>(dialog, "cboType")->setCurrentText(QStringLiteral("cylinder"));
        Child<QComboBox>(dialog, "cboCylType")->setCurrentText(QStringLiteral("3"));
        // Toggle flips chkIgnore, and the second dialog must show it unchecked.
        Toggle(Child<QCheckBox>(dialog, "chkIgnore"));
        Child<QLineEdit>(dialog, "txtAngle")->setText(QStringLiteral("50"));
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
    });
    Convert(window, QStringLiteral("house.pov"));
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QCOMPARE(Status(window), QStringLiteral("Final POV file saved (return code 0)"));
    QByteArray pov = Contents(out_->filePath(QStringLiteral("house.pov")));
    QVERIFY2(pov.contains("  cylinder 3\r\n") && pov.contains("  angle 50\r\n") &&
                 pov.contains("  location <2, 1.6, -10>\r\n"),
             pov.constData());

    // A path file appears; the second conversion shows the same dialog with
    // the longer lists and the user's other choices.
    QFile path(out_->filePath(QStringLiteral("orbit.path")));
    QVERIFY(path.open(QIODevice::WriteOnly));
    path.close();
    bool again = false;
    AnswerModal<frmSelect>(
        [&](frmSelect& dialog) {
            // The second conversion reuses the same frmSelect object, which is why the earlier
            // choices are still there.
            QCOMPARE(&dialog, first.data());
            auto* cameras = Child<QComboBox>(dialog, "cboCamera");
            QCOMPARE(cameras->count(), 2);
            QCOMPARE(cameras->itemText(1), QStringLiteral("orbit.path"));
            QCOMPARE(Child<QComboBox>(dialog, "cboType")->currentText(),
                     QStringLiteral("cylinder"));
            QCOMPARE(Child<QComboBox>(dialog, "cboCylType")->currentText(), QStringLiteral("3"));
            QVERIFY(!Child<QCheckBox>(dialog, "chkIgnore")->isChecked());
            QCOMPARE(Child<QLineEdit>(dialog, "txtAngle")->text(), QStringLiteral("50"));
            cameras->setCurrentIndex(1);
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
        },
        &again);
    Convert(window, QStringLiteral("house.pov"));
    QVERIFY(again);
    QCOMPARE(window.findChildren<frmSelect*>().size(), 1);
    // The markers are this conversion's, not piled on the first one's.
    QCOMPARE(window.State().colCameras.size(), std::size_t(1));
    pov = Contents(out_->filePath(QStringLiteral("house.pov")));
    // Choosing the path file as the camera writes a ReadPath call for it in place of a location.
    // The angle of 50 carries over.
    QVERIFY2(
        pov.contains("  ReadPath (\"c\",\"orbit.path\")\r\n") && pov.contains("  angle 50\r\n"),
        pov.constData());
}

void MainWindowTest::namedViewsAreOfferedAsCameras() {
    frmMain window(dialogs_);
    window.show();
    // This fixture has the named views FRONT and BACKLEFT and no target markers.
    Read(window, QStringLiteral(VANTOREL_SOURCE_DIR "/tests/fixtures/views.dxf"));
    // Turning on the frame option puts the framing entry first and the views after it.
    Toggle(Child<QCheckBox>(window, "chkFrame"));
    bool shown = false;
    AnswerModal<frmSelect>(
        [&](frmSelect& dialog) {
            auto* cameras = Child<QComboBox>(dialog, "cboCamera");
            QCOMPARE(cameras->count(), 3);
            QCOMPARE(cameras->itemText(0), QString::fromLatin1(vantorel::kFramingEntry));
            QCOMPARE(cameras->itemText(1), QStringLiteral("FRONT"));
            QCOMPARE(cameras->itemText(2), QStringLiteral("BACKLEFT"));
            QCOMPARE(Child<QComboBox>(dialog, "cboTarget")->count(), 0);
            // Index 2 picks BACKLEFT, which is written as a perspective camera.
            cameras->setCurrentIndex(2);
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
        },
        &shown);
    Convert(window, QStringLiteral("views.pov"));
    QVERIFY(shown);
    QCOMPARE(Status(window), QStringLiteral("Final POV file saved (return code 0)"));
    const QByteArray pov = Contents(out_->filePath(QStringLiteral("views.pov")));
    QVERIFY2(pov.contains("  perspective\r\n  location <-3.5, 3.5, 4.5>\r\n"), pov.constData());
}

void MainWindowTest::failuresFollowTheStatusText() {
    frmMain window(dialogs_);
    window.show();
    Read(window, kHouse);
    Child<QCheckBox>(window, "chkNoPOV")->setChecked(true);
    // The chosen folder is gone by the time the files are written.
    const QString missing = out_->filePath(QStringLiteral("gone/house.pov"));
    dialogs_.saves.push_back(At(missing));
    QTest::mouseClick(Child<QPushButton>(window, "cmdWrite"), Qt::LeftButton);

    const QString status = Status(window);
    // The failure shows in the status, which names house.inc, and the tooltip adds houseT.inc. The
    // window stays open and Convert stays enabled for another try.
    QVERIFY2(status.startsWith(QStringLiteral("Objects")) &&
                 status.contains(QStringLiteral("house.inc")),
             qPrintable(status));
    QVERIFY(status != QStringLiteral("Objects saved (return code 0)"));
    const QString details = Child<QLabel>(window, "lblStatus")->toolTip();
    QVERIFY2(details.contains(QStringLiteral("houseT.inc")), qPrintable(details));
    QVERIFY(window.isVisible());
    QVERIFY(Child<QPushButton>(window, "cmdWrite")->isEnabled());
}

void MainWindowTest::warningsGoToTheTooltip() {
    frmMain window(dialogs_);
    window.show();
    Read(window, kHouse);
    // The scene includes a textures file that this conversion does not write.
    Child<QCheckBox>(window, "chkTextures")->setChecked(false);
    AnswerModal<frmSelect>([](frmSelect& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
    });
    Convert(window, QStringLiteral("house.pov"));

    QCOMPARE(Status(window), QStringLiteral("Final POV file saved (return code 0)"));
    const QString details = Child<QLabel>(window, "lblStatus")->toolTip();
    QVERIFY2(details.contains(QStringLiteral("houseT.inc")), qPrintable(details));
    // The house has a camera but no light, and the frame option is off.
    QVERIFY2(details.contains(QStringLiteral("The scene has no light: it will render black; the "
                                             "\"Add camera and lights\" check box adds "
                                             "lights")),
             qPrintable(details));
    // How much of the drawing made it, by type.
    QVERIFY2(details.contains(QStringLiteral("Converted: 3 (3DFACE 1, POINT 2)")),
             qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("Left out: 0")), qPrintable(details));
}

// A drawing saved as house.inc, converted to house.pov, would be replaced by
// the objects file.
void MainWindowTest::conversionNeverWritesOverTheDrawing() {
    // The drawing is copied into the output folder under the objects file's name. The window
    // refuses, names the drawing in the status, and writes none of the three files, leaving the
    // copy byte for byte as it was.
    const QString drawing = out_->filePath(QStringLiteral("house.inc"));
    QVERIFY(QFile::copy(kHouse, drawing));
    frmMain window(dialogs_);
    window.show();
    Read(window, drawing);
    Convert(window, QStringLiteral("house.pov"));

    const QString status = Status(window);
    QVERIFY2(status.startsWith(QStringLiteral("Nothing written")) && status.contains(drawing),
             qPrintable(status));
    QCOMPARE(FilesIn(out_->path()), QStringList{QStringLiteral("house.inc")});
    QCOMPARE(Contents(drawing), Contents(kHouse));
}

void MainWindowTest::aboutBoxOnBackgroundDoubleClick() {
    frmMain window(dialogs_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Between the command buttons and the check boxes lies bare window.
    const QRect start = Child<QPushButton>(window, "cmdStart")->geometry();
    // Three pixels to the right of cmdStart's right edge and three below its top. childAt
    // returning null confirms that no widget is there.
    const QPoint background(start.right() + 3, start.top() + 3);
    QCOMPARE(window.childAt(background), nullptr);

    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    AnswerModal<QMessageBox>(
        [&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = box.standardButtons();
            box.accept();
        },
        &shown);
    // A double click there opens an information box with only OK, titled with the program name.
    // Its text splits on '\r' into three lines, the first being the program name.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, background);
    QVERIFY(shown);
    QCOMPARE(title, QStringLiteral("Vantorel"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const QStringList lines = text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.first(), QStringLiteral("Vantorel"));

    // A double click on a control is the control's, even on the status
    // line, which passes mouse events on to the window.
    QPointer<QTimer> poll =
        AnswerModal<QMessageBox>([](QMessageBox& box) { box.accept(); }, &shown);
    // The double click on lblStatus must not open the box. The poll is deleted afterwards, so it
    // cannot answer a later box.
    QTest::mouseDClick(Child<QLabel>(window, "lblStatus"), Qt::LeftButton);
    delete poll.data();
    QVERIFY(!shown);
}

void MainWindowTest::saveDialogListsOnlyScenes() {
    for (const char* name : {"a.pov", "b.txt", "c.inc"}) {
        QFile file(out_->filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The Qt widget dialog is forced here, so its child widgets named fileTypeCombo and listView
    // can be found. Overwrite confirmation stays on.
    const auto dialog = vantorel::MakeSaveDialog(nullptr, out_->path());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Save POV file"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->show();

    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(Items(types), QStringList({"POV Scene Files (*.pov)", "All Files (*.*)"}));
    // Both filters show the scenes only, the second one too.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(view);
    // Reads the names the list view currently shows under its root.
    const auto shown = [view] {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        return names;
    };
    // Both the combo and the dialog's filter are set for each filter. Even "All Files (*.*)" must
    // list only a.pov, so b.txt and c.inc never appear.
    for (int filter = 0; filter < 2; ++filter) {
        types->setCurrentIndex(filter);
        dialog->selectNameFilter(dialog->nameFilters().at(filter));
        // QTRY_COMPARE retries, because the file model fills the view asynchronously.
        QTRY_COMPARE(shown(), QStringList({"a.pov"}));
    }
}

void MainWindowTest::closingEndsTheProgramWithTheDialogHidden() {
    frmMain window(dialogs_);
    window.show();
    Read(window, kHouse);
    AnswerModal<frmSelect>([](frmSelect& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
    });
    Convert(window, QStringLiteral("house.pov"));
    // After the conversion the dialog remains as a hidden child of the window.
    QPointer<frmSelect> dialog = window.findChild<frmSelect*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());

    // The event loop ends when the window closes; a stuck loop ends by the
    // watchdog with another status.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

// The status line's context menu saves the report of the conversion just
// run; before any conversion there is nothing to save.
void MainWindowTest::reportOfTheLastConversionFromTheStatusMenu() {
    frmMain window(dialogs_);
    window.show();
    // The action lives on the status label as one of its actions, and it stays disabled until a
    // conversion has run.
    auto* save =
        Child<QLabel>(window, "lblStatus")->findChild<QAction*>(QStringLiteral("actSaveReport"));
    QVERIFY(save);
    QVERIFY(Child<QLabel>(window, "lblStatus")->actions().contains(save));
    QVERIFY(!save->isEnabled());
    Read(window, kHouse);
    AnswerModal<frmSelect>([](frmSelect& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
    });
    Convert(window, QStringLiteral("house.pov"));
    QVERIFY(save->isEnabled());
    const QString path = out_->filePath(QStringLiteral("house.json"));
    // The report's name comes from the reports queue.
    dialogs_.reports.push_back(At(path));
    save->trigger();

    QCOMPARE(Status(window), QStringLiteral("Report saved in %1").arg(path));
    // The saved JSON names the window as its command, repeats the tooltip's totals line, and lists
    // all 3 entities, each marked converted.
    const QJsonDocument report = QJsonDocument::fromJson(Contents(path));
    QVERIFY(report.isObject());
    QCOMPARE(report[QStringLiteral("command")].toString(), QStringLiteral("window"));
    QCOMPARE(report[QStringLiteral("totals")][QStringLiteral("convertedLine")].toString(),
             QStringLiteral("Converted: 3 (3DFACE 1, POINT 2)"));
    const QJsonArray entities = report[QStringLiteral("entities")].toArray();
    QCOMPARE(entities.size(), 3);
    for (const QJsonValue& entity : entities) QVERIFY(entity[QStringLiteral("converted")].toBool());
}

// QTEST_MAIN creates the application and runs each private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
