/*
 * Builds the program's file dialogs and runs them through QtFileDialogs, which keeps one folder
 * for all of them. Each Make function returns a configured but unshown QFileDialog. Each public
 * command makes a fresh dialog that starts in lastFolder_. Run then shows it modally, saves the
 * chosen file's folder to the settings at once, and splits the choice into a folder and a file
 * name in the file system's encoding.
 */
#include "gui/FileDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace vantorel {
namespace {

// Qt takes a filter's patterns from the last parenthesised group and shows
// the text before it. The scene dialog's second filter is described as all
// files but, as the save dialog always has, still lists only scenes; hiding
// the details keeps that description while the pattern stays *.pov.
const QString kLastFolder = QStringLiteral("dialogs/lastFolder");

const QStringList kSceneFilters = {
    QStringLiteral("POV Scene Files (*.pov) (*.pov)"),
    QStringLiteral("All Files (*.*) (*.pov)"),
};

}  // namespace

// Only an existing file can be accepted, and the filter shows DXF files alone; the empty caption
// leaves the title to the dialog's default.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* Owner, const QString& StartFolder) {
    auto dialog = std::make_unique<QFileDialog>(Owner, QString(), StartFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("DXF Files (*.dxf)"));
    return dialog;
}

// The file name comes back as typed, with no suffix added by the dialog.
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* Owner, const QString& StartFolder) {
    auto dialog =
        std::make_unique<QFileDialog>(Owner, QStringLiteral("Save POV file"), StartFolder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // Replacing a scene loses the user's edits to it, so the dialog asks.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setNameFilters(kSceneFilters);
    return dialog;
}

// A name typed without an extension gets one from setDefaultSuffix: shot comes back as shot.png.
std::unique_ptr<QFileDialog> MakeImageDialog(QWidget* Owner, const QString& StartFolder) {
    auto dialog =
        std::make_unique<QFileDialog>(Owner, QStringLiteral("Save image as"), StartFolder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setNameFilter(QStringLiteral("PNG Images (*.png)"));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    return dialog;
}

// Same as the image dialog: a name typed as summary comes back as summary.json.
std::unique_ptr<QFileDialog> MakeReportDialog(QWidget* Owner, const QString& StartFolder) {
    auto dialog = std::make_unique<QFileDialog>(Owner, QStringLiteral("Save report"), StartFolder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setNameFilter(QStringLiteral("JSON Reports (*.json)"));
    dialog->setDefaultSuffix(QStringLiteral("json"));
    return dialog;
}

// An empty path uses the platform's native settings store under the organisation and application
// name vantorel; any other path is an INI file. settings_ is declared before lastFolder_, so it
// already exists when lastFolder_ reads the stored folder; swapping the two members would read
// settings_ before it is made.
QtFileDialogs::QtFileDialogs(const QString& SettingsPath)
    : settings_(
          SettingsPath.isEmpty()
              ? std::make_unique<QSettings>(QStringLiteral("vantorel"), QStringLiteral("vantorel"))
              : std::make_unique<QSettings>(SettingsPath, QSettings::IniFormat)),
      lastFolder_(settings_->value(kLastFolder).toString()) {
    // A folder removed since is no place to start.
    if (!lastFolder_.isEmpty() && !QFileInfo(lastFolder_).isDir()) lastFolder_.clear();
}

QtFileDialogs::~QtFileDialogs() = default;

// Returns false and leaves Folder, FileName and the stored folder untouched when the dialog is
// cancelled or returns no file; sync writes the new folder out now rather than when the settings
// object goes.
bool QtFileDialogs::Run(QFileDialog& Dialog, std::string& Folder, std::string& FileName) {
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    const QFileInfo chosen(Dialog.selectedFiles().constFirst());
    lastFolder_ = chosen.absolutePath();
    settings_->setValue(kLastFolder, lastFolder_);
    settings_->sync();
    // absolutePath has no trailing separator: /home/u/plans/a.dxf gives /home/u/plans. encodeName
    // converts both parts to the local file name encoding.
    Folder = QFile::encodeName(QDir::toNativeSeparators(lastFolder_)).toStdString();
    FileName = QFile::encodeName(chosen.fileName()).toStdString();
    return true;
}

// The dialog is a temporary that lives only until Run returns.
bool QtFileDialogs::OpenDrawing(QWidget* Owner, std::string& Folder, std::string& FileName) {
    return Run(*MakeOpenDialog(Owner, lastFolder_), Folder, FileName);
}

bool QtFileDialogs::SaveScene(QWidget* Owner, std::string& Folder, std::string& FileName) {
    return Run(*MakeSaveDialog(Owner, lastFolder_), Folder, FileName);
}

bool QtFileDialogs::SaveImage(QWidget* Owner, std::string& Folder, std::string& FileName) {
    return Run(*MakeImageDialog(Owner, lastFolder_), Folder, FileName);
}

bool QtFileDialogs::SaveReport(QWidget* Owner, std::string& Folder, std::string& FileName) {
    return Run(*MakeReportDialog(Owner, lastFolder_), Folder, FileName);
}

}  // namespace vantorel
