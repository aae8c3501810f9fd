#pragma once
// The file dialogs the main window asks, behind an interface of our own so
// tests can answer for the user. Folders and file names come back apart, in
// the file system's encoding, as the read and convert commands use them.

#include <QStringList>
#include <memory>
#include <string>

class QFileDialog;
class QSettings;
class QWidget;

namespace vantorel {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The drawing to read; false when the user cancels.
    virtual bool OpenDrawing(QWidget* Owner, std::string& Folder, std::string& FileName) = 0;
    // The scene file to write; false when the user cancels.
    virtual bool SaveScene(QWidget* Owner, std::string& Folder, std::string& FileName) = 0;
    // Where to save a preview picture; false when the user cancels.
    virtual bool SaveImage(QWidget* Owner, std::string& Folder, std::string& FileName) = 0;
    // Where to save a conversion's report; false when the user cancels.
    virtual bool SaveReport(QWidget* /*Owner*/, std::string& /*Folder*/,
                            std::string& /*FileName*/) {
        return false;
    }
};

// Qt's file dialogs, native where the platform has them. Each command gets a
// fresh dialog that starts in the folder the previous one ended in, also
// from one run of the program to the next: the folder is kept in the
// settings file at `SettingsPath` (empty: the user's usual one).
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(const QString& SettingsPath = QString());
    ~QtFileDialogs() override;
    bool OpenDrawing(QWidget* Owner, std::string& Folder, std::string& FileName) override;
    bool SaveScene(QWidget* Owner, std::string& Folder, std::string& FileName) override;
    bool SaveImage(QWidget* Owner, std::string& Folder, std::string& FileName) override;
    bool SaveReport(QWidget* Owner, std::string& Folder, std::string& FileName) override;

private:
    bool Run(QFileDialog& Dialog, std::string& Folder, std::string& FileName);
    std::unique_ptr<QSettings> settings_;
    QString lastFolder_;
};

// The dialogs as the commands show them, made but not shown.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* Owner, const QString& StartFolder);
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* Owner, const QString& StartFolder);
std::unique_ptr<QFileDialog> MakeImageDialog(QWidget* Owner, const QString& StartFolder);
std::unique_ptr<QFileDialog> MakeReportDialog(QWidget* Owner, const QString& StartFolder);

}  // namespace vantorel
