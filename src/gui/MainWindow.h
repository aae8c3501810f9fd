#pragma once
// The main window: reads a drawing and converts it into POV-Ray files with
// the options of its check boxes. Each command runs to its end inside its
// click handler; the status line says how it went.

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "convert/Convert.h"
#include "convert/Report.h"
#include "reader/DxfDocument.h"
#include "translate/context/CameraStore.h"

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace vantorel {

class FileDialogs;
class frmPreview;
class frmSelect;
class PreviewRender;

// A dialog underneath, for its default-button rules: Enter clicks the
// default button wherever the focus is.
class frmMain : public QDialog, private CameraDialog {
    Q_OBJECT

public:
    explicit frmMain(FileDialogs& Dialogs, QWidget* Parent = nullptr);
    ~frmMain() override;

    // The drawing the next conversion works on; none before the first read.
    const DxfDocument* Reader() const { return reader_.get(); }
    const ProgramState& State() const { return state_; }
    // The read command on a drawing chosen elsewhere (the command line, a
    // file dropped on the window): as if chosen in the open dialog.
    void OpenDrawing(const std::string& Path);
    // The picture of the last preview, while its window is open.
    frmPreview* PreviewWindow() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void Form_Load();
    void Form_DblClick();
    void cmdStart_Click();
    void cmdWrite_Click();
    void cmdPreview_Click();
    void cmdCancel_Click();
    void actSaveReport_Triggered();
    void PreviewFinished();
    void ShowRendering(bool Rendering);
    ConversionOptions CheckedOptions() const;
    void ReadDrawing(const std::string& Path);
    // Shows the result and gives back the tooltip's text.
    QString ShowResult(const ConversionResult& Result);
    void ShowStatus(const QString& Text, const QString& Details = QString());
    // The camera dialog is loaded at its first use and then only hidden.
    std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists, std::string& Error) override;
    CameraChoice Settings() const override;

    FileDialogs& dialogs_;
    std::unique_ptr<DxfDocument> reader_;
    // Whether the reader holds a drawing: not after a cancelled read, nor
    // after one that found no DXF file to read.
    bool drawingRead_ = false;
    std::string drawingPath_;  // which no conversion may write over
    ProgramState state_;
    frmSelect* select_ = nullptr;
    std::string drawingName_;  // the file name of the drawing read, for the preview's title
    std::unique_ptr<PreviewRender> preview_;
    QPointer<frmPreview> previewWindow_;
    // The last conversion, for a report saved afterwards.
    struct LastConversion {
        ReportSubject subject;
        ConversionOptions options;
        ConversionResult result;
        QString details;  // the status line's tooltip after it
    };
    std::unique_ptr<LastConversion> last_;
    std::int16_t readCode_ = 0;

    QPushButton* cmdStart;
    QPushButton* cmdWrite;
    QPushButton* cmdPreview;
    QPushButton* cmdCancel;
    QCheckBox* chkTextures;
    QCheckBox* chkBlocks;
    QCheckBox* chkLayers;
    QCheckBox* chkNoPOV;
    QCheckBox* chkHeader;
    QCheckBox* chkMegaPOV;
    QCheckBox* chkPlaceInserts;
    QCheckBox* chkAllGeometry;
    QCheckBox* chkFrame;
    QCheckBox* chkSmooth;
    QSpinBox* spnSmoothAngle;
    QLabel* lblStatus;
    QProgressBar* pbReading;
    QAction* actSaveReport;  // in the status line's context menu
};

}  // namespace vantorel
