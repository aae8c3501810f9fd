/*
 * Runs POV-Ray on a job on a background thread and shows the picture it produced. PreviewRender
 * starts the render in Start, writes its outcome from that thread, and joins the thread in its
 * destructor after raising the cancel flag. Image reads the rendered file back from the job's
 * folder, and only for a rendered outcome. frmPreview keeps those PNG bytes, shows them scaled to
 * its label, and saves the same bytes, not a re-encoded pixmap, when asked.
 */
#include "gui/Preview.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include "files/ShellPaths.h"
#include "gui/FileDialogs.h"

namespace vantorel {

PreviewRender::PreviewRender(RenderJob Job, std::unique_ptr<PrivateFolder> Folder, QObject* Parent)
    : QObject(Parent), job_(std::move(Job)), folder_(std::move(Folder)) {}

PreviewRender::~PreviewRender() {
    // The flag is raised before the join because cancel_ is the flag RunPovray was given. The join
    // keeps the thread from writing outcome_ or reading job_ after they are destroyed.
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

// Call Start at most once. Assigning to thread_ while it still holds a joinable thread calls
// std::terminate.
void PreviewRender::Start() {
    thread_ = std::thread([this] {
        // outcome_ is written on the worker thread, so read it through Outcome or Image only after
        // Finished.
        outcome_ = RunPovray(job_, cancel_, [this](int percent) { emit Progress(percent); });
        emit Finished();
    });
}

QByteArray PreviewRender::Image() const {
    if (outcome_.state != RenderOutcome::kRendered) return {};
    QFile file(QFile::decodeName(job_.folder.c_str()) + QLatin1Char('/') +
               QFile::decodeName(job_.image.c_str()));
    // Gives an empty array both when the render did not succeed and when the file cannot be
    // opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

frmPreview::frmPreview(const QByteArray& Png, const QString& Title, FileDialogs& Dialogs,
                       QWidget* Parent)
    : QDialog(Parent), png_(Png), dialogs_(Dialogs) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(Title);
    // A window of its own beside the main window, with the usual frame.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    // If the bytes are not a readable PNG, picture_ stays null: the label stays empty and the
    // window starts from the margins alone.
    picture_.loadFromData(png_, "PNG");

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setMinimumSize(64, 48);
    // With an Ignored policy the pixmap does not raise the label's size hint, so the window can
    // shrink below the picture's size.
    imgPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    cmdSaveImage = new QPushButton(QStringLiteral("&Save image as..."), this);
    cmdSaveImage->setObjectName(QStringLiteral("cmdSaveImage"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveImage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgPicture, 1);
    layout->addLayout(buttons);

    // As large as the picture, within most of the screen.
    QSize size = picture_.size() + QSize(24, 24 + cmdSaveImage->sizeHint().height());
    // boundedTo clips each side on its own. With a 1920x1040 available area, a 3000x2000 picture
    // asks for 3024x(2024 plus the button), which becomes 1728x936. ShowScaled then keeps the
    // aspect ratio inside that area.
    if (const QScreen* screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
    connect(cmdSaveImage, &QPushButton::clicked, this, &frmPreview::cmdSaveImage_Click);
    ShowScaled();
}

void frmPreview::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    ShowScaled();
}

void frmPreview::ShowScaled() {
    if (picture_.isNull()) return;
    imgPicture->setPixmap(
        picture_.scaled(imgPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmPreview::cmdSaveImage_Click() {
    std::string folder, fileName;
    if (!dialogs_.SaveImage(this, folder, fileName)) return;
    const QString path =
        QFile::decodeName(QByteArray::fromStdString(AddBackslash(folder) + fileName));
    QSaveFile file(path);
    // A short write counts as a failure. The target file is only replaced by commit, so a failed
    // save leaves any existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(png_) != png_.size() || !file.commit()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Cannot save %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace vantorel
