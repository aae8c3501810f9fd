#pragma once
// The window's preview: a render of the converted drawing that runs on a
// thread of its own while the window goes on answering, and the window that
// shows the picture.

#include <QByteArray>
#include <QDialog>
#include <QObject>
#include <QPixmap>
#include <atomic>
#include <memory>
#include <thread>

#include "render/Povray.h"

class QLabel;
class QPushButton;

namespace vantorel {

class FileDialogs;

// POV-Ray on a job, in the background. Progress and Finished arrive on the
// thread that owns the object; the job's folder goes with the object.
class PreviewRender : public QObject {
    Q_OBJECT

public:
    PreviewRender(RenderJob Job, std::unique_ptr<PrivateFolder> Folder, QObject* Parent = nullptr);
    // Stops a render still running and waits for its thread.
    ~PreviewRender() override;

    void Start();
    void Cancel() { cancel_ = true; }
    // Valid once Finished has arrived.
    const RenderOutcome& Outcome() const { return outcome_; }
    // The picture's bytes, read from the folder; empty unless rendered.
    QByteArray Image() const;

signals:
    void Progress(int Percent);
    void Finished();

private:
    RenderJob job_;
    std::unique_ptr<PrivateFolder> folder_;
    std::atomic<bool> cancel_{false};
    RenderOutcome outcome_;
    std::thread thread_;
};

// The rendered picture, scaled to fit its window, with a command to save it.
class frmPreview : public QDialog {
    Q_OBJECT

public:
    frmPreview(const QByteArray& Png, const QString& Title, FileDialogs& Dialogs,
               QWidget* Parent = nullptr);
    QSize ImageSize() const { return picture_.size(); }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void cmdSaveImage_Click();
    void ShowScaled();

    QByteArray png_;
    QPixmap picture_;
    FileDialogs& dialogs_;
    QLabel* imgPicture;
    QPushButton* cmdSaveImage;
};

}  // namespace vantorel
