/*
 * Drives a drawing through three steps that share the window's state. A read fills reader_ and
 * sets drawingRead_. A conversion of that reader writes the scene and keeps its result in last_
 * for a later report. A preview converts into a private folder and hands it to a POV-Ray render
 * held in preview_, which reports back by signals ending in PreviewFinished. Reads and conversions
 * run on the event loop and repaint only through KeepPainted; the window passes itself to each
 * conversion and makes its camera dialog on first use.
 */
#include "gui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <exception>

#include "files/ShellPaths.h"
#include "gui/FileDialogs.h"
#include "gui/Preview.h"
#include "gui/SelectDialog.h"
#include "gui/TwipsLayout.h"
#include "reader/ReadCode.h"
#include "render/Povray.h"
#include "writers/Framing.h"

// The icons live in a resource file of a static library, whose registration
// the linker drops unless something names it.
static void InitVantorelResources() { Q_INIT_RESOURCE(vantorel); }

namespace vantorel {
namespace {

// The widest text the status line shows after a conversion; the layout
// makes room for it.
constexpr const char* kWidestStatus = "Final POV file saved (return code 0)";

// A command button that shows its icon above its caption.
class IconAboveButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // Asks only for room for the smallest icon: the width is the larger of the caption and 16
    // pixels, the height 16 plus the gap plus the caption, and the style adds its frame. A caption
    // 80 by 15 pixels asks for 80 by 33 before the frame.
    QSize sizeHint() const override {
        ensurePolished();
        const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
        const QSize contents(std::max(caption.width(), kSmallestIcon),
                             kSmallestIcon + kGap + caption.height());
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
    }

protected:
    // The style draws the button's frame with caption and icon cleared, so it draws neither; both
    // are then laid out here, icon above caption.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);

        const QRect contents =
            style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const int captionHeight = fontMetrics().height();
        // The icon takes the height left above the caption and gap, capped by the width and by 32:
        // contents 40 high with a 15-pixel caption leave 23.
        const int side =
            std::min({contents.height() - captionHeight - kGap, contents.width(), kLargestIcon});
        // Under 16 pixels the icon is dropped and the caption is centred alone, with the gap still
        // counted in the centring.
        const int shown = side >= kSmallestIcon ? side : 0;
        int top = contents.top() + (contents.height() - shown - kGap - captionHeight) / 2;
        if (shown > 0) {
            const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
            const QPixmap pixmap = icon().pixmap(QSize(shown, shown), devicePixelRatio(), mode);
            painter.drawPixmap(contents.left() + (contents.width() - shown) / 2, top, pixmap);
            top += shown + kGap;
        }
        int flags = Qt::AlignHCenter | Qt::AlignTop;
        // The mnemonic is underlined only when the style says shortcuts are shown.
        flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)
                     ? Qt::TextShowMnemonic
                     : Qt::TextHideMnemonic;
        const QRect captionRect(contents.left(), top, contents.width(), captionHeight);
        style()->drawItemText(&painter, captionRect, flags, palette(), isEnabled(), caption,
                              QPalette::ButtonText);
    }

private:
    static constexpr int kSmallestIcon = 16;
    static constexpr int kLargestIcon = 32;
    static constexpr int kGap = 2;
};

// The button, like the check box below, is owned by parent, which deletes it; the icon path names
// a Qt resource.
QPushButton* MakeCommand(QWidget* parent, const char* name, const char* caption, const char* icon) {
    auto* button = new IconAboveButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    return button;
}

QCheckBox* MakeOption(QWidget* parent, const char* name, const char* caption, bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// A read or a conversion holds the event loop until it ends. The window
// still repaints what the closed file dialog uncovered and what the bar
// shows; input waits, so no second command starts inside the first.
void KeepPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The one DXF file a drop carries, if it carries one.
QString DroppedDrawing(const QMimeData* data) {
    // An empty string refuses the drop: several files, a non-local URL, or a name not ending in
    // .dxf in any case.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return path.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive) ? path : QString();
}

// The preview's picture is this wide; its height follows the camera's
// right and up, so the picture is not stretched.
constexpr int kPreviewWidth = 800;

// Falls back to 4:3, 600 pixels, when either length cannot be read or right is not positive. With
// right 2 and up 1 the picture is 800 by 400; the height is clamped to 16 through 3200 pixels.
int PreviewHeight(const CameraChoice& camera) {
    const std::optional<double> right = VectorTextLength(camera.right);
    const std::optional<double> up = VectorTextLength(camera.up);
    if (!right || !up || *right <= 0) return kPreviewWidth * 3 / 4;
    const double height = std::round(kPreviewWidth * *up / *right);
    return static_cast<int>(std::clamp(height, 16.0, 4.0 * kPreviewWidth));
}

// Joins the lines with newlines; no lines give an empty string.
QString Lines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list.join(QLatin1Char('\n'));
}

}  // namespace

frmMain::frmMain(FileDialogs& Dialogs, QWidget* Parent) : QDialog(Parent), dialogs_(Dialogs) {
    // A function-local static runs the resource registration once per process, before the first
    // icon below is loaded, however many windows are made.
    static const bool resources = (InitVantorelResources(), true);
    (void)resources;

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vantorel"));
    setWindowIcon(QIcon(QStringLiteral(":/vantorel/vantorel.png")));
    // A main window, with a fixed single border and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmdStart = MakeCommand(this, "cmdStart", "&Read DXF File", ":/vantorel/read.png");
    cmdWrite = MakeCommand(this, "cmdWrite", "&Convert to POV", ":/vantorel/convert.png");
    cmdPreview = new QPushButton(QStringLiteral("&Preview"), this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPreview->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    chkTextures = MakeOption(this, "chkTextures", "Make new &textures", true);
    chkBlocks = MakeOption(this, "chkBlocks", "Make new &blocks", true);
    chkLayers = MakeOption(this, "chkLayers", "&Use layers as textures", true);
    chkNoPOV = MakeOption(this, "chkNoPOV", "&Do not write POV file", false);
    chkHeader = MakeOption(this, "chkHeader", "&Include custom header", false);
    chkMegaPOV = MakeOption(this, "chkMegaPOV", "Use &MegaPOV syntax", false);
    chkPlaceInserts = MakeOption(this, "chkPlaceInserts", "Place inserted bloc&ks", false);
    chkAllGeometry = MakeOption(this, "chkAllGeometry", "Convert &all 3D geometry", false);
    chkFrame = MakeOption(this, "chkFrame", "Add camera and &lights", false);
    // Smoothing shades the surfaces of all 3D geometry, below an angle.
    chkSmooth = MakeOption(this, "chkSmooth", "Smoot&h below", false);
    spnSmoothAngle = new QSpinBox(this);
    spnSmoothAngle->setObjectName(QStringLiteral("spnSmoothAngle"));
    spnSmoothAngle->setRange(1, 180);
    spnSmoothAngle->setValue(30);
    spnSmoothAngle->setSuffix(QString::fromUtf8("\u00b0"));
    // Smoothing can be set only while all 3D geometry is converted, and the angle only while
    // smoothing is checked too; running this once now disables both, since neither box starts
    // checked.
    auto enableSmoothing = [this] {
        chkSmooth->setEnabled(chkAllGeometry->isChecked());
        spnSmoothAngle->setEnabled(chkAllGeometry->isChecked() && chkSmooth->isChecked());
    };
    connect(chkAllGeometry, &QCheckBox::toggled, this, enableSmoothing);
    connect(chkSmooth, &QCheckBox::toggled, this, enableSmoothing);
    enableSmoothing();
    lblStatus = new QLabel(QString::fromLatin1(kWidestStatus), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblStatus->setIndent(2);
    pbReading = new QProgressBar(this);
    pbReading->setObjectName(QStringLiteral("pbReading"));
    pbReading->setRange(0, 100);
    pbReading->setTextVisible(false);
    pbReading->hide();
    // The status line's context menu saves the last conversion's report.
    actSaveReport = new QAction(QStringLiteral("Save &report..."), lblStatus);
    actSaveReport->setObjectName(QStringLiteral("actSaveReport"));
    actSaveReport->setEnabled(false);
    lblStatus->addAction(actSaveReport);
    lblStatus->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Convert stays off until the first read attempt; after that it stays on and cmdWrite_Click
    // checks whether the read succeeded.
    cmdWrite->setEnabled(false);
    cmdStart->setDefault(true);
    cmdStart->setFocus();

    TwipsLayout layout(this);
    layout.Place(cmdStart, 0, 0, 1335, 735);
    layout.Place(cmdWrite, 0, 720, 1335, 735);
    // Where the preview runs, its cancel takes the button's place.
    layout.Place(cmdPreview, 0, 1575, 1335, 405);
    layout.Place(cmdCancel, 0, 1575, 1335, 405);
    layout.Place(chkTextures, 1440, 0, 1695, 195);
    layout.Place(chkBlocks, 1440, 240, 1695, 195);
    layout.Place(chkLayers, 1440, 480, 1935, 195);
    layout.Place(chkNoPOV, 1440, 720, 1815, 195);
    layout.Place(chkHeader, 1440, 960, 1935, 195);
    layout.Place(chkMegaPOV, 1440, 1200, 1935, 195);
    layout.Place(chkPlaceInserts, 1440, 1440, 1935, 195);
    layout.Place(chkAllGeometry, 1440, 1680, 1935, 195);
    layout.Place(chkFrame, 1440, 1920, 1935, 195);
    layout.Place(chkSmooth, 1440, 2205, 1320, 195);
    layout.Place(spnSmoothAngle, 2775, 2130, 600, 345);
    layout.Place(lblStatus, 0, 2535, 3375, 255);
    layout.Place(pbReading, 0, 2535, 3375, 255);
    layout.Apply(3390, 2820);
    pbReading->raise();  // it lies over the status line while it is shown

    connect(cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
    connect(cmdWrite, &QPushButton::clicked, this, &frmMain::cmdWrite_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmMain::cmdPreview_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
    connect(actSaveReport, &QAction::triggered, this, &frmMain::actSaveReport_Triggered);
    setAcceptDrops(true);
    Form_Load();
}

frmMain::~frmMain() = default;

// The label's first text, the widest status, gives way to the ready message.
void frmMain::Form_Load() { ShowStatus(QStringLiteral("Ready...")); }

void frmMain::Form_DblClick() {
    QMessageBox::information(
        this, QStringLiteral("Vantorel"),
        QStringLiteral("Vantorel\rDXF drawings into POV-Ray scenes, version " VANTOREL_VERSION
                       "\rby the Vantorel developers"));
}

void frmMain::ShowStatus(const QString& Text, const QString& Details) {
    lblStatus->setText(Text);
    lblStatus->setToolTip(
        Details.isEmpty() ? QString() : Qt::convertFromPlainText(Details, Qt::WhiteSpaceNormal));
}

// Used for a drawing named at start-up or dropped: like cmdStart_Click, it makes a fresh reader
// and clears the flag before reading.
void frmMain::OpenDrawing(const std::string& Path) {
    reader_ = std::make_unique<DxfDocument>();
    drawingRead_ = false;
    ReadDrawing(Path);
}

void frmMain::cmdStart_Click() {
    // The previous drawing goes before the dialog shows, even if the user
    // then cancels.
    reader_ = std::make_unique<DxfDocument>();
    drawingRead_ = false;
    std::string folder, fileName;
    if (!dialogs_.OpenDrawing(this, folder, fileName)) return;
    ReadDrawing(AddBackslash(folder) + fileName);
}

void frmMain::ReadDrawing(const std::string& Path) {
    // The bar is painted at 0 before the read holds the event loop. The progress callback is set
    // only for this read and cleared after it, so the reader keeps no hold on the bar.
    pbReading->setValue(0);
    pbReading->show();
    pbReading->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reader_->MadeProgress = [this](std::int16_t Percent) {
        pbReading->setValue(Percent);
        KeepPainted();
    };
    // Starting from kReadCannotOpen makes a read that throws count as not read; its reader is
    // swapped for an empty one and the error goes to the tooltip.
    std::int16_t code = kReadCannotOpen;
    QString details;
    try {
        code = reader_->ReadFile(Path);
        readCode_ = code;
        details = QString::fromStdString(reader_->ReadMessage());
    } catch (const std::exception& error) {
        reader_ = std::make_unique<DxfDocument>();
        details = QStringLiteral("The drawing could not be read: %1").arg(error.what());
    }
    reader_->MadeProgress = nullptr;
    QApplication::restoreOverrideCursor();
    // Any code other than cannot-open and not-DXF counts as read, so a drawing read with problems
    // can still be converted and previewed.
    drawingRead_ = code != kReadCannotOpen && code != kReadNotDxf;
    drawingName_ = FileFromPath(Path);
    cmdPreview->setEnabled(drawingRead_);
    drawingPath_ = Path;

    ShowStatus(QString::fromStdString(ReadStatusText(reader_->EntityCount(), code)), details);
    // Convert is enabled and made the default even after a failed read; cmdWrite_Click then
    // refuses with a status message.
    cmdWrite->setEnabled(true);
    cmdStart->setDefault(false);
    cmdWrite->setDefault(true);
    cmdWrite->setFocus();
    pbReading->hide();
}

void frmMain::cmdWrite_Click() {
    // Converting an empty reader would replace the scene's files with those
    // of an empty drawing.
    if (!reader_ || !drawingRead_) {
        ShowStatus(QStringLiteral("Nothing converted: read a DXF file first"));
        return;
    }
    ConversionRequest request;
    // Cancelling the save dialog leaves the previous conversion's report available.
    if (!dialogs_.SaveScene(this, request.folder, request.fileName)) return;
    request.options = CheckedOptions();
    request.drawing = drawingPath_;
    request.keepRecords = true;  // for a report the user may save afterwards

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The previous report is dropped before converting, so a conversion that throws leaves
        // none to save.
        last_.reset();
        actSaveReport->setEnabled(false);
        auto last = std::make_unique<LastConversion>();
        // The progress value is ignored; each call only repaints the window.
        last->result = RunConversion(*reader_, request, state_, *this, [](int) { KeepPainted(); });
        // The busy cursor goes before the result is shown.
        QApplication::restoreOverrideCursor();
        last->details = ShowResult(last->result);
        std::string scene = request.folder;
        // The report names the scene by the chosen folder, the file name without its extension,
        // and .pov.
        scene = AddBackslash(scene) + StripExtension(request.fileName) + ".pov";
        last->subject =
            ReportSubject{"window", drawingPath_, reader_->EntityCount(), readCode_, scene, ""};
        last->options = request.options;
        last_ = std::move(last);
        actSaveReport->setEnabled(true);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        ShowStatus(QStringLiteral("Conversion stopped: %1").arg(error.what()));
    }
}

// Takes the check boxes as they are when a command runs; the smoothing box and angle are read even
// while disabled.
ConversionOptions frmMain::CheckedOptions() const {
    ConversionOptions options;
    options.chkTextures = chkTextures->isChecked();
    options.chkBlocks = chkBlocks->isChecked();
    options.chkLayers = chkLayers->isChecked();
    options.chkNoPOV = chkNoPOV->isChecked();
    options.chkHeader = chkHeader->isChecked();
    options.chkMegaPOV = chkMegaPOV->isChecked();
    options.chkPlaceInserts = chkPlaceInserts->isChecked();
    options.chkAllGeometry = chkAllGeometry->isChecked();
    options.chkFrame = chkFrame->isChecked();
    options.chkSmooth = chkSmooth->isChecked();
    options.smoothAngle = spnSmoothAngle->value();
    return options;
}

void frmMain::cmdPreview_Click() {
    // Does nothing without a successful read or while a preview is already rendering.
    if (!reader_ || !drawingRead_ || preview_) return;
    const std::string povray = FindPovray();
    if (povray.empty()) {
        const QString install =
            QString::fromUtf8(kInstallPovray.data(), static_cast<int>(kInstallPovray.size()));
        ShowStatus(QStringLiteral("No preview: POV-Ray is not installed"), install);
        QMessageBox::information(this, windowTitle(), install + QLatin1Char('.'));
        return;
    }
    auto folder = std::make_unique<PrivateFolder>();
    if (!folder->Made()) {
        ShowStatus(QStringLiteral("No preview: %1").arg(QString::fromStdString(folder->Error())));
        return;
    }
    // Everything the scene includes must be in the fresh folder, and the
    // custom header cannot be reached from there.
    ConversionRequest request;
    request.folder = folder->Path();
    request.fileName = "preview.pov";
    request.options = CheckedOptions();
    // The preview's scene must stand on its own in the folder. So, whatever the boxes say,
    // textures and blocks are always made, the scene is always written, the custom header is left
    // out, and a camera and lights are added.
    request.options.chkTextures = request.options.chkBlocks = true;
    request.options.chkNoPOV = request.options.chkHeader = false;
    request.options.chkFrame = true;
    request.povrayIni = RenderSettingsFile();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ConversionResult result;
    try {
        result = RunConversion(*reader_, request, state_, *this, [](int) { KeepPainted(); });
    } catch (const std::exception& error) {
        result.failures.push_back(std::string("the conversion stopped: ") + error.what());
    }
    QApplication::restoreOverrideCursor();
    // A failed conversion shows its first failure on the status line and all of them in the
    // tooltip; no render starts and the folder object is dropped here.
    if (!result.Succeeded()) {
        ShowStatus(
            QStringLiteral("No preview: %1").arg(QString::fromStdString(result.failures.front())),
            Lines(result.failures));
        return;
    }

    RenderJob job;
    job.povray = povray;
    job.folder = folder->Path();
    job.scene = "preview.pov";
    job.image = "preview.png";
    job.width = kPreviewWidth;
    // The height follows the camera dialog's settings, or a default CameraChoice when that dialog
    // was never made.
    job.height = PreviewHeight(Settings());
    // The render takes over the folder, which from here lives as long as the render object.
    preview_ = std::make_unique<PreviewRender>(job, std::move(folder));
    // The first progress signal swaps the reading message for a percentage.
    connect(preview_.get(), &PreviewRender::Progress, this, [this](int Percent) {
        pbReading->setFormat(QStringLiteral("Rendering the preview... %p%"));
        pbReading->setValue(Percent);
    });
    connect(preview_.get(), &PreviewRender::Finished, this, &frmMain::PreviewFinished);
    ShowRendering(true);
    ShowStatus(QStringLiteral("Rendering the preview..."));
    // Started only after both signals are connected, so neither can be missed.
    preview_->Start();
}

// Only asks the render to stop; the window is put back when Finished arrives in PreviewFinished.
void frmMain::cmdCancel_Click() {
    if (!preview_) return;
    preview_->Cancel();
    ShowStatus(QStringLiteral("Cancelling the preview..."));
}

void frmMain::ShowRendering(bool Rendering) {
    // The preview and cancel buttons share one place, as do the bar and the status line, so this
    // swaps which of each pair is visible.
    pbReading->setValue(0);
    // The bar hides the status line; while a render runs it says what it
    // shows. POV-Ray reads the whole scene before the first pixel, which
    // takes a while for a large drawing.
    pbReading->setFormat(Rendering ? QStringLiteral("POV-Ray is reading the scene...")
                                   : QStringLiteral("%p%"));
    pbReading->setTextVisible(Rendering);
    pbReading->setVisible(Rendering);
    cmdPreview->setVisible(!Rendering);
    cmdCancel->setVisible(Rendering);
}

void frmMain::PreviewFinished() {
    // Outcome and picture are read first, because preview_ gives up the object just after.
    if (!preview_) return;
    const RenderOutcome outcome = preview_->Outcome();
    const QByteArray picture = preview_->Image();
    // Its thread has ended; the object goes once this signal is delivered,
    // and its folder with it.
    preview_.release()->deleteLater();
    ShowRendering(false);
    const QString unconfined = outcome.confined
                                   ? QString()
                                   : QStringLiteral(
                                         "POV-Ray ran unconfined: this system cannot keep it to "
                                         "the preview's folder.");
    if (outcome.state == RenderOutcome::kCancelled) {
        ShowStatus(QStringLiteral("Preview cancelled"), unconfined);
    } else if (outcome.state == RenderOutcome::kFailed || picture.isEmpty()) {
        const QString error = outcome.error.empty() ? QStringLiteral("the picture cannot be read")
                                                    : QString::fromStdString(outcome.error);
        // trimmed drops the trailing blank lines when POV-Ray ran confined.
        ShowStatus(QStringLiteral("Preview failed: %1").arg(error),
                   QStringLiteral("POV-Ray said: %1\n\n%2").arg(error, unconfined).trimmed());
    } else {
        // Only one preview window stays open: the previous one is closed before the new one opens.
        if (previewWindow_) previewWindow_->close();
        previewWindow_ = new frmPreview(
            picture, QStringLiteral("Preview - %1").arg(QString::fromStdString(drawingName_)),
            dialogs_, this);
        previewWindow_->show();
        ShowStatus(QStringLiteral("Preview rendered (%1 x %2)")
                       .arg(previewWindow_->ImageSize().width())
                       .arg(previewWindow_->ImageSize().height()),
                   unconfined);
    }
}

// The status line keeps the last writer's text; failures the writers'
// texts do not already name follow it. Everything the conversion has to
// say, warnings included, is in the tooltip.
QString frmMain::ShowResult(const ConversionResult& Result) {
    // With status texts A and B and failures B and C, the line reads B; C, since B is already
    // named.
    QString status;
    if (!Result.statusTexts.empty()) status = QString::fromStdString(Result.statusTexts.back());
    for (const std::string& failure : Result.failures) {
        if (std::find(Result.statusTexts.begin(), Result.statusTexts.end(), failure) !=
            Result.statusTexts.end())
            continue;
        status += QStringLiteral("; ") + QString::fromStdString(failure);
    }

    // The sections go to the tooltip separated by blank lines; the same text is returned so the
    // report command can show it again.
    QStringList details;
    details << Lines(Result.statusTexts);
    details << Lines({Result.tally.ConvertedLine(), Result.tally.LeftOutLine()});
    if (!Result.failures.empty())
        details << QStringLiteral("Not written:\n") + Lines(Result.failures);
    if (!Result.warnings.Empty())
        details << QStringLiteral("Warnings:\n") + Lines(Result.warnings.Lines());
    if (!Result.notes.empty()) details << Lines(Result.notes);
    const std::string dark = DarkSceneText(Result, "the \"Add camera and lights\" check box");
    if (!dark.empty()) details << QString::fromStdString(dark);
    details << QStringLiteral("Right-click the status line to save a report of every entity.");
    const QString text = details.join(QStringLiteral("\n\n"));
    ShowStatus(status, text);
    return text;
}

void frmMain::actSaveReport_Triggered() {
    // Saves the records of the last conversion that finished without throwing; a false result or a
    // thrown error shows why, and the tooltip keeps that conversion's details either way.
    if (!last_) return;
    std::string folder, fileName;
    if (!dialogs_.SaveReport(this, folder, fileName)) return;
    const std::string path = AddBackslash(folder) + fileName;
    std::string error;
    bool saved = false;
    try {
        saved = WriteReport(path, last_->subject, last_->options, last_->result, error);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    const QString where = QString::fromStdString(path);
    if (saved) {
        ShowStatus(QStringLiteral("Report saved in %1").arg(where), last_->details);
        return;
    }
    ShowStatus(QStringLiteral("Report not saved: %1").arg(QString::fromStdString(error)),
               last_->details);
}

std::optional<CameraChoice> frmMain::ChooseCamera(const CameraLists& Lists, std::string& Error) {
    // The camera dialog is made on first use and kept, so Settings can read its last choice.
    if (!select_) select_ = new frmSelect(this);
    // The user chooses with the ordinary pointer, not the busy one.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // One level of override cursor is popped for the dialog and the busy cursor is pushed back
    // after it.
    if (busy) QApplication::restoreOverrideCursor();
    std::optional<CameraChoice> choice = select_->ChooseCamera(Lists, Error);
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    return choice;
}

frmPreview* frmMain::PreviewWindow() const { return previewWindow_.data(); }

CameraChoice frmMain::Settings() const { return select_ ? select_->Settings() : CameraChoice(); }

void frmMain::dragEnterEvent(QDragEnterEvent* Event) {
    // Accepting here is what lets the drop happen; any other drag is ignored.
    if (!DroppedDrawing(Event->mimeData()).isEmpty()) Event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* Event) {
    const QString path = DroppedDrawing(Event->mimeData());
    if (path.isEmpty()) return;
    Event->acceptProposedAction();
    // The path goes to the file system's encoding, as the file dialogs return theirs.
    OpenDrawing(QFile::encodeName(path).toStdString());
}

void frmMain::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A left double-click on the window's bare surface, not on a child widget, shows the about
    // box; any other double-click goes to QDialog.
    if (Event->button() == Qt::LeftButton && childAt(Event->position().toPoint()) == nullptr) {
        Form_DblClick();
        return;
    }
    QDialog::mouseDoubleClickEvent(Event);
}

void frmMain::keyPressEvent(QKeyEvent* Event) {
    // A dialog closes on Escape; the main window does not.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void frmMain::closeEvent(QCloseEvent* Event) {
    // The camera dialog stays loaded, hidden, between conversions; it goes
    // with the window.
    if (select_) select_->Unload();
    // A running preview is asked to stop as the window closes.
    if (preview_) preview_->Cancel();
    QDialog::closeEvent(Event);
}

}  // namespace vantorel
