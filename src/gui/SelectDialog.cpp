/*
 * Builds the modal dialog that picks the camera and target points and the POV-Ray camera settings.
 * ChooseCamera fills it on its first call and runs it with exec; later calls refill the point
 * lists only when they changed. The dialog does not close while it is shown unless its values
 * pass: Escape does nothing, and the close button runs the Okay check. Only Unload ends the dialog
 * without a choice, and ChooseCamera then reports an error instead of a choice.
 */
#include "gui/SelectDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "gui/TwipsLayout.h"
#include "reader/ValueText.h"

namespace vantorel {
namespace {

// POV-Ray's camera type keywords and its cylinder camera variants.
const char* const kCameraTypes[] = {"perspective", "orthographic", "fisheye", "ultra_wide_angle",
                                    "omnimax",     "panoramic",    "cylinder"};
// Filled into cboCylType in this order; the chosen item's text goes into the choice as it stands.
const char* const kCylinderTypes[] = {"1", "2", "3", "4"};

template <class Control>
Control* Make(QWidget* parent, const char* name) {
    // Each control gets the dialog as its parent, so the dialog owns and deletes it.
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
    QLabel* label = Make<QLabel>(parent, name);
    label->setText(QString::fromLatin1(caption));
    return label;
}

QLineEdit* MakeText(QWidget* parent, const char* name, const char* text, bool enabled) {
    QLineEdit* box = Make<QLineEdit>(parent, name);
    box->setText(QString::fromLatin1(text));
    box->setEnabled(enabled);
    return box;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, bool checked) {
    QCheckBox* box = Make<QCheckBox>(parent, name);
    box->setText(QString::fromLatin1(caption));
    box->setChecked(checked);
    return box;
}

// Keeps the chosen position when the list keeps its length: the same
// markers seen again, or the same path files.
void FillPointList(QComboBox* box, const std::vector<std::string>& entries) {
    // Example: a box of 3 entries at index 2 refilled with 3 entries stays at 2. Refilled with 4
    // entries it goes to 0. Refilled with none, it keeps the -1 that clear left.
    const int chosen = box->currentIndex();
    const bool sameLength = box->count() == static_cast<int>(entries.size());
    box->clear();
    for (const std::string& entry : entries) box->addItem(QString::fromStdString(entry));
    if (entries.empty()) return;
    // chosen is -1 when the box was empty before, so it is not reused.
    box->setCurrentIndex(sameLength && chosen >= 0 ? chosen : 0);
}

}  // namespace

frmSelect::frmSelect(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Select Camera"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    // Made in tab order.
    lblCamera = MakeLabel(this, "lblCamera", "Camera point");
    cboCamera = Make<QComboBox>(this, "cboCamera");
    lblTarget = MakeLabel(this, "lblTarget", "Target point");
    cboTarget = Make<QComboBox>(this, "cboTarget");
    lblType = MakeLabel(this, "lblType", "Camera type");
    cboType = Make<QComboBox>(this, "cboType");
    lblAngle = MakeLabel(this, "lblAngle", "Angle");
    // The starting states match the check boxes. Ignore is checked, so the angle is disabled. Blur
    // is unchecked, so the aperture and focal point are disabled. cboCylType stays disabled until
    // cboType shows "cylinder".
    txtAngle = MakeText(this, "txtAngle", "66", false);
    chkIgnore = MakeCheck(this, "chkIgnore", "Ignore", true);
    lblRight = MakeLabel(this, "lblRight", "Right");
    txtRight = MakeText(this, "txtRight", "4/3*x", true);
    lblUp = MakeLabel(this, "lblUp", "Up");
    txtUp = MakeText(this, "txtUp", "y", true);
    lblCylType = MakeLabel(this, "lblCylType", "Cylinder type");
    cboCylType = Make<QComboBox>(this, "cboCylType");
    cboCylType->setEnabled(false);
    chkBlur = MakeCheck(this, "chkBlur", "Camera blur", false);
    lblAperture = MakeLabel(this, "lblAperture", "Aperture");
    txtAperture = MakeText(this, "txtAperture", "0.1", false);
    lblPoint = MakeLabel(this, "lblPoint", "Focal Point");
    txtPoint = MakeText(this, "txtPoint", "<0, 0, 0>", false);
    cmdOkay = Make<QPushButton>(this, "cmdOkay");
    cmdOkay->setText(QStringLiteral("&Okay"));
    cmdOkay->setDefault(true);

    TwipsLayout layout(this);
    layout.PlaceLabel(lblCamera, 0, 0, 2895, 240);
    layout.Place(cboCamera, 0, 240, 2895, 315);
    layout.PlaceLabel(lblTarget, 0, 600, 2895, 240);
    layout.Place(cboTarget, 0, 840, 2895, 315);
    layout.PlaceLabel(lblType, 0, 1200, 2895, 240);
    layout.Place(cboType, 0, 1440, 2895, 315);
    layout.PlaceLabel(lblAngle, 0, 1860, 480, 300);
    layout.Place(txtAngle, 480, 1800, 615, 285);
    layout.Place(chkIgnore, 1200, 1860, 1335, 195);
    layout.PlaceLabel(lblRight, 0, 2220, 480, 300);
    layout.Place(txtRight, 480, 2160, 615, 285);
    layout.PlaceLabel(lblUp, 1320, 2220, 360, 300);
    layout.Place(txtUp, 1680, 2160, 615, 285);
    layout.PlaceLabel(lblCylType, 0, 2580, 1200, 300);
    layout.Place(cboCylType, 1200, 2520, 1095, 315);
    layout.Place(chkBlur, 0, 2880, 1215, 195);
    layout.PlaceLabel(lblAperture, 0, 3180, 840, 300);
    layout.Place(txtAperture, 840, 3120, 615, 285);
    layout.PlaceLabel(lblPoint, 0, 3540, 840, 300);
    layout.Place(txtPoint, 840, 3480, 975, 285);
    layout.Place(cmdOkay, 1680, 3840, 1215, 375);
    layout.Apply(2910, 4275);

    // Connected before Form_Load fills cboType, so filling it already enables or disables
    // cboCylType.
    connect(cboType, &QComboBox::currentIndexChanged, this, &frmSelect::cboType_Click);
    connect(chkIgnore, &QCheckBox::clicked, this, &frmSelect::chkIgnore_Click);
    connect(chkBlur, &QCheckBox::clicked, this, &frmSelect::chkBlur_Click);
    connect(cmdOkay, &QPushButton::clicked, this, &frmSelect::cmdOkay_Click);
}

// Runs once, from the first ChooseCamera; loaded_ keeps later calls from adding the type lists
// again.
void frmSelect::Form_Load(const CameraLists& Lists) {
    cboType->clear();
    for (const char* type : kCameraTypes) cboType->addItem(QString::fromLatin1(type));
    for (const char* type : kCylinderTypes) cboCylType->addItem(QString::fromLatin1(type));
    ShowLists(Lists);
    // FillPointList already chose index 0 in a new box; these lines also set -1 for an empty list.
    cboTarget->setCurrentIndex(cboTarget->count() > 0 ? 0 : -1);
    cboCamera->setCurrentIndex(cboCamera->count() > 0 ? 0 : -1);
    cboType->setCurrentIndex(0);
    cboCylType->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing when the index is already 0.
    cboType_Click();
    loaded_ = true;
}

void frmSelect::ShowLists(const CameraLists& Lists) {
    FillPointList(cboCamera, Lists.cameras);
    FillPointList(cboTarget, Lists.targets);
    shown_ = Lists;
}

std::optional<CameraChoice> frmSelect::ChooseCamera(const CameraLists& Lists, std::string& Error) {
    if (unloading_) {
        Error = "the camera dialog was closed";
        return std::nullopt;
    }
    // When the point lists are unchanged, shown_ is still replaced, so Choice reads the texts of
    // the newest Lists.
    if (!loaded_) Form_Load(Lists);
    else if (Lists.cameras != shown_.cameras || Lists.targets != shown_.targets) ShowLists(Lists);
    else shown_ = Lists;

    // exec returns on accept from cmdOkay_Click, or on done from Unload, which has already set
    // unloading_.
    exec();
    if (unloading_) {
        Error = "the camera dialog was closed before a camera was chosen";
        return std::nullopt;
    }
    CameraChoice choice = Choice();
    hide();
    return choice;
}

CameraChoice frmSelect::Choice() const {
    CameraChoice choice;
    // An empty list gives -1, which becomes 0. The size checks below then leave the text empty, so
    // a drawing with no camera points gives camera 0 with empty cameraText.
    choice.camera = static_cast<std::size_t>(std::max(cboCamera->currentIndex(), 0));
    choice.target = static_cast<std::size_t>(std::max(cboTarget->currentIndex(), 0));
    // The texts as the core gave them, byte for byte.
    if (choice.camera < shown_.cameras.size()) choice.cameraText = shown_.cameras[choice.camera];
    if (choice.target < shown_.targets.size()) choice.targetText = shown_.targets[choice.target];
    choice.type = cboType->currentText().toStdString();
    choice.cylinderType = cboCylType->currentText().toStdString();
    choice.ignoreAngle = chkIgnore->isChecked();
    choice.angle = txtAngle->text().toStdString();
    choice.right = txtRight->text().toStdString();
    choice.up = txtUp->text().toStdString();
    choice.blur = chkBlur->isChecked();
    choice.aperture = txtAperture->text().toStdString();
    choice.focalPoint = txtPoint->text().toStdString();
    return choice;
}

void frmSelect::cboType_Click() {
    cboCylType->setEnabled(cboType->currentText() == QLatin1String("cylinder"));
}

void frmSelect::chkIgnore_Click() { txtAngle->setEnabled(!chkIgnore->isChecked()); }

void frmSelect::chkBlur_Click() {
    txtAperture->setEnabled(chkBlur->isChecked());
    txtPoint->setEnabled(chkBlur->isChecked());
}

// POV-Ray refuses a scene whose angle or aperture is not a number, so a
// decimal comma typed here would cost the user a failed render.
bool frmSelect::IsNumberOrRefuse(QLineEdit* Box, const QString& What, const QString& Example) {
    // On a refusal the box gets the focus with its text selected, so the user can retype it at
    // once.
    if (StrictNumberValue(Box->text().toStdString())) return true;
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The %1 must be a number with a decimal point, such as "
                                        "%2; POV-Ray cannot read \"%3\".")
                             .arg(What, Example, Box->text()));
    Box->setFocus();
    Box->selectAll();
    return false;
}

void frmSelect::cmdOkay_Click() {
    // Only boxes that are enabled are checked: the angle unless Ignore is checked, and the
    // aperture only with Blur. The focal point is passed on unchecked.
    if (!chkIgnore->isChecked() &&
        !IsNumberOrRefuse(txtAngle, QStringLiteral("angle"), QStringLiteral("66 or 52.5")))
        return;
    if (chkBlur->isChecked() &&
        !IsNumberOrRefuse(txtAperture, QStringLiteral("aperture"), QStringLiteral("0.1")))
        return;
    accept();
}

void frmSelect::closeEvent(QCloseEvent* Event) {
    if (unloading_) {
        Event->accept();
        return;
    }
    // The close button never closes the dialog by itself. While the dialog is shown, it acts as
    // Okay, and the dialog only goes if the values pass.
    Event->ignore();
    if (isVisible()) cmdOkay_Click();
}

// Escape calls reject, which does nothing here, so the dialog cannot be dismissed without a choice
// except through Unload.
void frmSelect::reject() {
    if (unloading_) QDialog::reject();
}

void frmSelect::Unload() {
    // The flag is set first so that the reject and closeEvent called by done and close let the
    // dialog go. ChooseCamera, returning from exec, then gives its error.
    unloading_ = true;
    if (isVisible()) done(QDialog::Rejected);
    close();
}

}  // namespace vantorel
