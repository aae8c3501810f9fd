#pragma once
// The "Select Camera" dialog: the scene writer shows it modally when there
// is a camera to choose and reads the choices when it closes. It is loaded
// at its first showing and afterwards only hidden, so a later conversion in
// the same run shows the same lists and choices.

#include <QDialog>
#include <optional>
#include <string>

#include "writers/ConversionOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantorel {

class frmSelect : public QDialog, public CameraDialog {
    Q_OBJECT

public:
    explicit frmSelect(QWidget* Parent = nullptr);

    // Shows the dialog modally with `Lists` and gives back its state. The
    // lists are rebuilt only when they differ from those shown; every other
    // choice stays as the user left it. No answer when the dialog was
    // unloaded meanwhile.
    std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists, std::string& Error) override;
    CameraChoice Settings() const override { return Choice(); }

    // The state of the controls as the scene writer reads it.
    CameraChoice Choice() const;

    // Closes the dialog for real, ending a modal showing without an answer:
    // the owner is going away.
    void Unload();

protected:
    // The close box ends the modal showing as Okay does.
    void closeEvent(QCloseEvent* Event) override;
    // Escape changes nothing: only Okay and the close box end the showing.
    void reject() override;

private:
    void Form_Load(const CameraLists& Lists);
    void ShowLists(const CameraLists& Lists);
    void cboType_Click();
    void chkIgnore_Click();
    void chkBlur_Click();
    void cmdOkay_Click();
    bool IsNumberOrRefuse(QLineEdit* Box, const QString& What, const QString& Example);

    QLabel* lblCamera;
    QComboBox* cboCamera;
    QLabel* lblTarget;
    QComboBox* cboTarget;
    QLabel* lblType;
    QComboBox* cboType;
    QLabel* lblAngle;
    QLineEdit* txtAngle;
    QCheckBox* chkIgnore;
    QLabel* lblRight;
    QLineEdit* txtRight;
    QLabel* lblUp;
    QLineEdit* txtUp;
    QLabel* lblCylType;
    QComboBox* cboCylType;
    QCheckBox* chkBlur;
    QLabel* lblAperture;
    QLineEdit* txtAperture;
    QLabel* lblPoint;
    QLineEdit* txtPoint;
    QPushButton* cmdOkay;

    bool loaded_ = false;
    bool unloading_ = false;
    CameraLists shown_;
};

}  // namespace vantorel
