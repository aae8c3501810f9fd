// The window's preview and the ways a drawing reaches the window: the
// Preview button and each way a render can end (no POV-Ray, a failure, a
// cancel, a picture), a drawing dropped on the window, and file dialogs that
// start where the last one ended, also in the next run.

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <deque>

#include "ModalAnswer.h"
#include "gui/FileDialogs.h"
#include "gui/MainWindow.h"
#include "gui/Preview.h"
#include "support/DrawingText.h"

using vantorel::FileDialogs;
using vantorel::frmMain;
using vantorel::frmPreview;
using vantorel::testing::AnswerModal;

namespace {

// Answers the window's dialogs from queues of paths; an empty queue cancels.
class ScriptedDialogs : public FileDialogs {
public:
    // Each OpenDrawing call takes the front of `opens`, and each SaveImage call takes the front of
    // `images`. A test pushes a path just before the click that makes the window ask for one.
    std::deque<QString> opens, images;
    bool OpenDrawing(QWidget*, std::string& Folder, std::string& FileName) override {
        return Take(opens, Folder, FileName);
    }
    // Saving a scene is never answered here, so it always behaves like a cancelled dialog.
    bool SaveScene(QWidget*, std::string&, std::string&) override { return false; }
    bool SaveImage(QWidget*, std::string& Folder, std::string& FileName) override {
        return Take(images, Folder, FileName);
    }

private:
    // Splits the queued path into its absolute folder and its bare file name, both in the local
    // file-name encoding. For example, /tmp/x/cube.dxf gives the folder /tmp/x and the name
    // cube.dxf. An empty queue returns false, as a cancel would, and leaves both strings as they
    // were.
    static bool Take(std::deque<QString>& queue, std::string& Folder, std::string& FileName) {
        if (queue.empty()) return false;
        const QFileInfo chosen(queue.front());
        queue.pop_front();
        Folder = QFile::encodeName(chosen.absolutePath()).toStdString();
        FileName = QFile::encodeName(chosen.fileName()).toStdString();
        return true;
    }
};

// Finds a descendant widget by object name. A missing one ends the whole run through qFatal rather
// than failing one check, because every later step would dereference it.
template <class T>
T* Child(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

QString Status(frmMain& window) { return Child<QLabel>(window, "lblStatus")->text(); }

// A cube of six faces on a red layer, drawn as a program other than ours
// would: no camera, no lights.
QByteArray Cube() {
    // Each string gives a unit-cube corner as its x, y and z digits. The rows are, in order, the
    // faces z=0, z=1, y=0, y=1, x=0 and x=1.
    const char* corners[6][4] = {{"000", "100", "110", "010"}, {"001", "101", "111", "011"},
                                 {"000", "100", "101", "001"}, {"010", "110", "111", "011"},
                                 {"000", "010", "011", "001"}, {"100", "110", "111", "101"}};
    vantorel::test::Pairs faces;
    for (const auto& face : corners) {
        // DXF group 0 starts an entity of the named type, and group 8 puts it on a layer.
        faces.insert(faces.end(), {{0, "3DFACE"}, {8, "WALLS"}});
        // Group code 10*(axis+1)+k carries corner k's coordinate along one axis. For example,
        // corner 2's x, y and z go out as codes 12, 22 and 32.
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis)
                faces.push_back({10 * (axis + 1) + k, std::string(1, face[k][axis])});
    }
    return QByteArray::fromStdString(vantorel::test::AsciiDxf(vantorel::test::Drawing(faces)));
}

// Looks for povray on PATH. Only the test that needs a real render skips without it.
bool HavePovray() { return !QStandardPaths::findExecutable(QStringLiteral("povray")).isEmpty(); }

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void previewWaitsForADrawing();
    void withoutPovrayAMessageSaysHowToInstallIt();
    void failedRenderShowsPovraysLine();
    void cancelledRenderLeavesTheWindowAsItWas();
    void finishedRenderShowsThePictureToSave();
    void droppedDrawingIsRead();
    void fileDialogsStartWhereTheLastOneEnded();

private:
    QString Write(const QString& name, const QByteArray& bytes, bool executable = false);
    void Read(frmMain& window, const QString& path);
    void StandIn(const QString& script);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QTemporaryDir> temporary_;  // the renders' private folders go here
    QString cube_;
    ScriptedDialogs dialogs_;
};

void PreviewTest::init() {
    // Fresh folders for each test function, so that files or render leftovers from one test cannot
    // satisfy another test's checks.
    folder_ = std::make_unique<QTemporaryDir>();
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid() && temporary_->isValid());
    // TMPDIR gets a folder of its own, so the tests can check that it is empty again once a render
    // has ended.
    qputenv("TMPDIR", QFile::encodeName(temporary_->path()));
    // Unset, so that a value from the surrounding environment cannot choose the renderer; only
    // StandIn and the no-POV-Ray test set it.
    qunsetenv("VANTOREL_POVRAY");
    cube_ = Write(QStringLiteral("cube.dxf"), Cube());
    // A fresh ScriptedDialogs empties both queues. Paths that the last test left unused then
    // cannot answer this test's dialogs.
    dialogs_ = ScriptedDialogs();
}

// Clears the variables that init, StandIn and the tests set, so none of them carries into the next
// test function.
void PreviewTest::cleanup() {
    qunsetenv("VANTOREL_POVRAY");
    qunsetenv("TMPDIR");
}

// Writes `bytes` to `name` in the test's folder, replacing any file already there, and returns the
// full path.
QString PreviewTest::Write(const QString& name, const QByteArray& bytes, bool executable) {
    const QString path = folder_->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    file.close();
    // The owner's execute bit is set after closing, so that a script written here can be run as a
    // program.
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// The click is what takes the queued path, through ScriptedDialogs::OpenDrawing. If the window did
// not ask, the path would stay queued until the next init clears it.
void PreviewTest::Read(frmMain& window, const QString& path) {
    dialogs_.opens.push_back(path);
    QTest::mouseClick(Child<QPushButton>(window, "cmdStart"), Qt::LeftButton);
}

// Writes `script` as an executable named povray beside the drawing, then points VANTOREL_POVRAY at
// it, so the window runs this script as its renderer.
void PreviewTest::StandIn(const QString& script) {
    qputenv("VANTOREL_POVRAY",
            QFile::encodeName(Write(QStringLiteral("povray"), script.toUtf8(), true)));
}

void PreviewTest::previewWaitsForADrawing() {
    frmMain window(dialogs_);
    window.show();
    auto* preview = Child<QPushButton>(window, "cmdPreview");
    QVERIFY(preview->isVisible());
    QVERIFY(!preview->isEnabled());
    // Cancel stays hidden while no render is running.
    QVERIFY(!Child<QPushButton>(window, "cmdCancel")->isVisible());
    Read(window, cube_);
    QVERIFY(preview->isEnabled());
    // A file that is no drawing leaves nothing to preview.
    Read(window, Write(QStringLiteral("notes.dxf"), "hello\n"));
    QVERIFY(!preview->isEnabled());
}

void PreviewTest::withoutPovrayAMessageSaysHowToInstallIt() {
    // Points VANTOREL_POVRAY at a path that was never written, so no program exists there.
    qputenv("VANTOREL_POVRAY", QFile::encodeName(folder_->filePath(QStringLiteral("none"))));
    frmMain window(dialogs_);
    window.show();
    Read(window, cube_);
    QString message;
    bool shown = false;
    // Armed before the click, because the message box blocks inside the click; only the polling
    // timer can answer it, from within the box's own event loop.
    AnswerModal<QMessageBox>(
        [&](QMessageBox& box) {
            message = box.text();
            box.accept();
        },
        &shown);
    QTest::mouseClick(Child<QPushButton>(window, "cmdPreview"), Qt::LeftButton);
    QVERIFY(shown);
    // QVERIFY2 prints the actual text when the install hint is missing.
    QVERIFY2(message.contains(QStringLiteral("sudo apt install povray")), qPrintable(message));
    QCOMPARE(Status(window), QStringLiteral("No preview: POV-Ray is not installed"));
    QVERIFY(!window.PreviewWindow());
}

void PreviewTest::failedRenderShowsPovraysLine() {
    StandIn(
        QStringLiteral("#!/bin/sh\n"
                       "echo \"File 'preview.pov' line 3: Parse Error: Expected '}'\" >&2\n"
                       "echo 'Render failed' >&2\nexit 1\n"));
    frmMain window(dialogs_);
    window.show();
    Read(window, cube_);
    QTest::mouseClick(Child<QPushButton>(window, "cmdPreview"), Qt::LeftButton);
    // The render runs in the background and the click returns at once, so QTRY_COMPARE retries
    // until the status changes. The expected text is the parse-error line, not the script's last
    // line.
    QTRY_COMPARE(Status(window),
                 QStringLiteral("Preview failed: File 'preview.pov' line 3: Parse Error: "
                                "Expected '}'"));
    QVERIFY(Child<QPushButton>(window, "cmdPreview")->isVisible());
    // After a failure, the progress bar is hidden and the Preview button is back.
    QVERIFY(!Child<QProgressBar>(window, "pbReading")->isVisible());
    QVERIFY(!window.PreviewWindow());
    // The render's private folder is gone with it.
    QTRY_VERIFY(QDir(temporary_->path()).isEmpty());
}

void PreviewTest::cancelledRenderLeavesTheWindowAsItWas() {
    // Halfway, then nothing more until stopped.
    StandIn(
        QStringLiteral("#!/bin/sh\nprintf 'Rendered 50 of 100 pixels (50%%)\\r' >&2\n"
                       "exec sleep 60\n"));
    frmMain window(dialogs_);
    window.show();
    Read(window, cube_);
    QTest::mouseClick(Child<QPushButton>(window, "cmdPreview"), Qt::LeftButton);
    auto* cancel = Child<QPushButton>(window, "cmdCancel");
    auto* bar = Child<QProgressBar>(window, "pbReading");
    QVERIFY(cancel->isVisible());
    QVERIFY(!Child<QPushButton>(window, "cmdPreview")->isVisible());
    // The progress arrives while the window goes on answering the user.
    QTRY_COMPARE(bar->value(), 50);
    QVERIFY(bar->isVisible());
    // A click on a check box still takes effect during the render, which shows the window is not
    // blocked.
    auto* frame = Child<QCheckBox>(window, "chkFrame");
    vantorel::testing::Toggle(frame);
    QVERIFY(frame->isChecked());

    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_COMPARE(Status(window), QStringLiteral("Preview cancelled"));
    QVERIFY(!cancel->isVisible());
    QVERIFY(!bar->isVisible());
    QVERIFY(Child<QPushButton>(window, "cmdPreview")->isVisible());
    QVERIFY(!window.PreviewWindow());
    // Nothing was written beside the drawing.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files, QDir::Name),
             QStringList({"cube.dxf", "povray"}));
    // The cancelled render's folder under TMPDIR is removed as well.
    QTRY_VERIFY(QDir(temporary_->path()).isEmpty());
}

void PreviewTest::finishedRenderShowsThePictureToSave() {
    if (!HavePovray()) QSKIP("POV-Ray is not installed");
    frmMain window(dialogs_);
    window.show();
    Read(window, cube_);
    QTest::mouseClick(Child<QPushButton>(window, "cmdPreview"), Qt::LeftButton);
    // A real render can take far longer than QTRY's default wait, so the timeout is 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window.PreviewWindow(), 60000);
    QCOMPARE(Status(window), QStringLiteral("Preview rendered (800 x 600)"));
    frmPreview* preview = window.PreviewWindow();
    QCOMPARE(preview->windowTitle(), QStringLiteral("Preview - cube.dxf"));
    QCOMPARE(preview->ImageSize(), QSize(800, 600));
    QVERIFY(QTest::qWaitForWindowExposed(preview));

    // Scaled to fit its window, whatever size that is.
    auto* picture = Child<QLabel>(*preview, "imgPicture");
    // The window is made taller than 4:3 allows, so the picture's width is what limits the
    // scaling.
    preview->resize(300, 400);
    // The scaled width must fit inside the label and may fall short by at most 2 pixels. The
    // height then follows the 800 by 600 shape; for example, a width of 296 gives 296*3/4 = 222.
    QTRY_VERIFY(picture->pixmap().width() <= picture->width());
    QVERIFY(picture->pixmap().width() >= picture->width() - 2);
    QCOMPARE(picture->pixmap().height(), picture->pixmap().width() * 3 / 4);

    const QString saved = folder_->filePath(QStringLiteral("saved.png"));
    // Queued before the click, so the preview's Save Image dialog takes this path.
    dialogs_.images.push_back(saved);
    QTest::mouseClick(Child<QPushButton>(*preview, "cmdSaveImage"), Qt::LeftButton);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QImage image = QImage::fromData(file.readAll(), "PNG");
    // The saved file keeps the full render size, whatever the window's size.
    QCOMPARE(image.size(), QSize(800, 600));
    // Lit, not black: the middle of the picture is the cube.
    QVERIFY(qGray(image.pixel(400, 300)) > 40);
    QTRY_VERIFY(QDir(temporary_->path()).isEmpty());
}

void PreviewTest::droppedDrawingIsRead() {
    frmMain window(dialogs_);
    window.show();
    // Sends the enter event first and drops only if the window accepted it, as a real drag would.
    // The lambda returns whether a drop happened.
    const auto drop = [&window](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint middle = window.rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        return true;
    };
    // A .txt file is refused at the enter event, and the status keeps its starting text.
    QVERIFY(!drop(Write(QStringLiteral("notes.txt"), "hello\n")));
    QCOMPARE(Status(window), QStringLiteral("Ready..."));
    // Any letter case of the extension.
    QVERIFY(drop(Write(QStringLiteral("CUBE.DXF"), Cube())));
    // The six faces of Cube give six entities.
    QCOMPARE(Status(window), QStringLiteral("6 entities read (return code 0)"));
    QVERIFY(Child<QPushButton>(window, "cmdWrite")->isEnabled());
    QVERIFY(Child<QPushButton>(window, "cmdPreview")->isEnabled());
    QCOMPARE(window.Reader()->EntityCount(), 6);
}

void PreviewTest::fileDialogsStartWhereTheLastOneEnded() {
    // This test uses the real Qt dialogs with a settings file of its own instead of
    // ScriptedDialogs.
    QTemporaryDir chosen;
    const QString settings = folder_->filePath(QStringLiteral("settings.ini"));
    const QString drawing = chosen.filePath(QStringLiteral("plan.dxf"));
    // An empty file is enough: only the dialog's choice of it is checked here, not its contents.
    QFile(drawing).open(QIODevice::WriteOnly);
    {
        // The scope ends `first` before `next` is built, so the second object can learn the folder
        // only from the settings file.
        vantorel::QtFileDialogs first(settings);
        // QFileDialog keeps accept() to itself; a QDialog's is public.
        AnswerModal<QDialog>([&](QDialog& shown) {
            // selectFile picks the drawing, so accepting the dialog returns it as the chosen file.
            qobject_cast<QFileDialog*>(&shown)->selectFile(drawing);
            shown.accept();
        });
        std::string folder, name;
        QVERIFY(first.OpenDrawing(nullptr, folder, name));
        QCOMPARE(QString::fromStdString(name), QStringLiteral("plan.dxf"));
    }
    // The next run: a fresh object reading the same settings.
    vantorel::QtFileDialogs next(settings);
    QString startsIn;
    // Records the folder the save dialog opens in, then cancels it. That is why SaveImage must
    // return false.
    AnswerModal<QDialog>([&](QDialog& shown) {
        startsIn = qobject_cast<QFileDialog*>(&shown)->directory().absolutePath();
        shown.reject();
    });
    std::string folder, name;
    QVERIFY(!next.SaveImage(nullptr, folder, name));
    // A save-image dialog in a new object starts in the folder where the open dialog ended.
    QCOMPARE(startsIn, QFileInfo(chosen.path()).absoluteFilePath());
}

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
