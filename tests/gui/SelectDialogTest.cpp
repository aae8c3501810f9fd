// The camera dialog driven through its widgets: what it lists, its enabling
// rules, what it keeps between showings, and how it ends a showing.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "ModalAnswer.h"
#include "gui/SelectDialog.h"

using vantorel::CameraChoice;
using vantorel::CameraLists;
using vantorel::frmSelect;
using vantorel::testing::AnswerModal;
using vantorel::testing::Toggle;

namespace {

// Finds a descendant widget by object name. A missing one ends the run through qFatal, because
// every later step would dereference it.
template <class T>
T* Child(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

// The combo box's item texts, in list order.
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Converts a std::string list into a QStringList, so it compares directly with Items.
QStringList Texts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << QString::fromStdString(text);
    return list;
}

// Selects an item by its exact text. A missing text fails the current test through QVERIFY2, which
// returns from this helper only; the caller's lambda goes on, and AnswerModal closes the showing
// once the lambda ends.
void ChooseText(QComboBox* box, const char* text) {
    const int at = box->findText(QString::fromLatin1(text));
    QVERIFY2(at >= 0, text);
    box->setCurrentIndex(at);
}

// Two camera points and one target point, then one path file in both lists.
CameraLists MarkersAndPath() {
    // Point entries come before path files. cameraPoints and targetPoints count them, here 2 and
    // 1, so the path file sits at camera index 2 and target index 1.
    CameraLists lists;
    lists.cameras = {"1, -3, 2.5", "0.5, -2, 0", "orbit.path"};
    lists.targets = {"0, 0, 0", "orbit.path"};
    lists.cameraPoints = 2;
    lists.targetPoints = 1;
    return lists;
}

// Shows the dialog with `lists`, lets `answer` act inside the modal
// showing, and returns what the dialog handed back.
std::optional<CameraChoice> Show(frmSelect& dialog, const CameraLists& lists,
                                 std::function<void(frmSelect&)> answer,
                                 std::string* error = nullptr) {
    // The answer is armed before ChooseCamera, because ChooseCamera runs the modal showing and
    // returns only once that showing ends.
    bool answered = false;
    AnswerModal<frmSelect>(std::move(answer), &answered);
    std::string why;
    std::optional<CameraChoice> choice = dialog.ChooseCamera(lists, why);
    // A showing that never came only warns. The caller's checks on the returned choice decide
    // whether the test fails.
    if (!answered) qWarning("the dialog was not shown");
    // The error text is copied out whether or not a choice came back.
    if (error) *error = why;
    return choice;
}

void ClickOkay(frmSelect& dialog) {
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOkay"), Qt::LeftButton);
}

}  // namespace

class SelectDialogTest : public QObject {
    Q_OBJECT

private slots:
    void firstShowingFillsListsInInitialState();
    void enablingRules_data();
    void enablingRules();
    void choicesStayAndListsFollowTheMarkers();
    void closeBoxEndsTheShowingLikeOkay();
    void okayRefusesTextsPovRayCannotRead_data();
    void okayRefusesTextsPovRayCannotRead();
    void unloadEndsTheShowingWithoutAnswer();
};

void SelectDialogTest::firstShowingFillsListsInInitialState() {
    frmSelect dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Camera"));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(
        !(dialog.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));

    const CameraLists lists = MarkersAndPath();
    QStringList seen;
    const auto choice = Show(dialog, lists, [&](frmSelect& shown) {
        const struct {
            const char* label;
            const char* caption;
        } labels[] = {{"lblCamera", "Camera point"},   {"lblTarget", "Target point"},
                      {"lblType", "Camera type"},      {"lblAngle", "Angle"},
                      {"lblRight", "Right"},           {"lblUp", "Up"},
                      {"lblCylType", "Cylinder type"}, {"lblAperture", "Aperture"},
                      {"lblPoint", "Focal Point"}};
        for (const auto& label : labels) {
            QLabel* control = Child<QLabel>(shown, label.label);
            QCOMPARE(control->text(), QString::fromLatin1(label.caption));
            // Sized to its caption, nothing cut off.
            QVERIFY(control->width() >= control->sizeHint().width());
        }
        // No control touches the dialog's edge.
        const QRect inside = shown.rect().adjusted(4, 4, -4, -4);
        // Only direct children are checked. Each must lie at least 4 pixels inside every edge; for
        // example, a 300 by 200 dialog leaves the rectangle from (4,4) to (295,195).
        for (QWidget* control : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(inside.contains(control->geometry()), qPrintable(control->objectName()));
        QCOMPARE(Items(Child<QComboBox>(shown, "cboCamera")), Texts(lists.cameras));
        QCOMPARE(Items(Child<QComboBox>(shown, "cboTarget")), Texts(lists.targets));
        QCOMPARE(Child<QComboBox>(shown, "cboCamera")->currentIndex(), 0);
        QCOMPARE(Child<QComboBox>(shown, "cboTarget")->currentIndex(), 0);
        QCOMPARE(Items(Child<QComboBox>(shown, "cboType")),
                 QStringList({"perspective", "orthographic", "fisheye", "ultra_wide_angle",
                              "omnimax", "panoramic", "cylinder"}));
        QCOMPARE(Child<QComboBox>(shown, "cboType")->currentText(), QStringLiteral("perspective"));
        QComboBox* cylinder = Child<QComboBox>(shown, "cboCylType");
        QCOMPARE(Items(cylinder), QStringList({"1", "2", "3", "4"}));
        QCOMPARE(cylinder->currentText(), QStringLiteral("1"));
        // The cylinder type box is disabled while the type is perspective.
        QVERIFY(!cylinder->isEnabled());

        // Angle starts disabled because Ignore starts checked. Aperture and focal point start
        // disabled because blur starts off.
        const struct {
            const char* box;
            const char* text;
            bool enabled;
        } boxes[] = {{"txtAngle", "66", false},
                     {"txtRight", "4/3*x", true},
                     {"txtUp", "y", true},
                     {"txtAperture", "0.1", false},
                     {"txtPoint", "<0, 0, 0>", false}};
        for (const auto& box : boxes) {
            QLineEdit* control = Child<QLineEdit>(shown, box.box);
            QCOMPARE(control->text(), QString::fromLatin1(box.text));
            QCOMPARE(control->isEnabled(), box.enabled);
        }
        QVERIFY(Child<QCheckBox>(shown, "chkIgnore")->isChecked());
        QVERIFY(!Child<QCheckBox>(shown, "chkBlur")->isChecked());
        QCOMPARE(Child<QCheckBox>(shown, "chkIgnore")->text(), QStringLiteral("Ignore"));
        QCOMPARE(Child<QCheckBox>(shown, "chkBlur")->text(), QStringLiteral("Camera blur"));
        QPushButton* okay = Child<QPushButton>(shown, "cmdOkay");
        QCOMPARE(okay->text(), QStringLiteral("&Okay"));
        QVERIFY(okay->isDefault());
        // A failed check returns from this lambda before this line. `seen` then stays empty, so
        // the comparison after the showing fails as well.
        seen << QStringLiteral("checked");
        // Enter, wherever the focus is, is Okay.
        QTest::keyClick(Child<QComboBox>(shown, "cboType"), Qt::Key_Return);
    });
    QCOMPARE(seen, QStringList({"checked"}));
    QVERIFY(choice.has_value());
    QVERIFY(!dialog.isVisible());

    // Only the two texts are set. Every other field keeps CameraChoice's defaults, and these must
    // match the dialog's first values for the checks below to pass.
    CameraChoice expected;  // the dialog's initial values
    expected.cameraText = "1, -3, 2.5";
    expected.targetText = "0, 0, 0";
    QCOMPARE(choice->camera, expected.camera);
    QCOMPARE(choice->target, expected.target);
    QCOMPARE(choice->cameraText, expected.cameraText);
    QCOMPARE(choice->targetText, expected.targetText);
    QCOMPARE(choice->type, expected.type);
    QCOMPARE(choice->cylinderType, expected.cylinderType);
    QCOMPARE(choice->ignoreAngle, expected.ignoreAngle);
    QCOMPARE(choice->angle, expected.angle);
    QCOMPARE(choice->right, expected.right);
    QCOMPARE(choice->up, expected.up);
    QCOMPARE(choice->blur, expected.blur);
    QCOMPARE(choice->aperture, expected.aperture);
    QCOMPARE(choice->focalPoint, expected.focalPoint);
}

void SelectDialogTest::enablingRules_data() {
    // One row for each camera type, so every type is checked as the one switched to from cylinder.
    QTest::addColumn<QString>("type");
    for (const char* type : {"perspective", "orthographic", "fisheye", "ultra_wide_angle",
                             "omnimax", "panoramic", "cylinder"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void SelectDialogTest::enablingRules() {
    QFETCH(QString, type);
    frmSelect dialog;
    Show(dialog, MarkersAndPath(), [&](frmSelect& shown) {
        QComboBox* types = Child<QComboBox>(shown, "cboType");
        QComboBox* cylinder = Child<QComboBox>(shown, "cboCylType");
        // Cylinder is chosen first, which enables the type box so it can be set to 3. Switching to
        // the row's type then shows whether the box stays enabled.
        ChooseText(types, "cylinder");
        QVERIFY(cylinder->isEnabled());
        ChooseText(cylinder, "3");
        ChooseText(types, type.toLatin1().constData());
        QCOMPARE(cylinder->isEnabled(), type == QLatin1String("cylinder"));
        QCOMPARE(cylinder->currentText(), QStringLiteral("3"));  // kept while disabled

        QCheckBox* ignore = Child<QCheckBox>(shown, "chkIgnore");
        QLineEdit* angle = Child<QLineEdit>(shown, "txtAngle");
        // Unchecking Ignore enables the angle, and its text is still the first 66. Checking Ignore
        // again disables it.
        Toggle(ignore);
        QVERIFY(angle->isEnabled());
        QCOMPARE(angle->text(), QStringLiteral("66"));
        Toggle(ignore);
        QVERIFY(!angle->isEnabled());

        QCheckBox* blur = Child<QCheckBox>(shown, "chkBlur");
        // The blur check box enables and disables the aperture and focal point together.
        Toggle(blur);
        QVERIFY(Child<QLineEdit>(shown, "txtAperture")->isEnabled());
        QVERIFY(Child<QLineEdit>(shown, "txtPoint")->isEnabled());
        Toggle(blur);
        QVERIFY(!Child<QLineEdit>(shown, "txtAperture")->isEnabled());
        QVERIFY(!Child<QLineEdit>(shown, "txtPoint")->isEnabled());
        // Ends the showing. Without this click the modal loop would wait for a user, since
        // AnswerModal closes the dialog only after a failed check.
        ClickOkay(shown);
    });
}

void SelectDialogTest::choicesStayAndListsFollowTheMarkers() {
    frmSelect dialog;
    CameraLists lists = MarkersAndPath();
    auto choice = Show(dialog, lists, [](frmSelect& shown) {
        // Index 2 of the cameras and index 1 of the targets are the path file, orbit.path.
        Child<QComboBox>(shown, "cboCamera")->setCurrentIndex(2);
        Child<QComboBox>(shown, "cboTarget")->setCurrentIndex(1);
        ChooseText(Child<QComboBox>(shown, "cboType"), "cylinder");
        ChooseText(Child<QComboBox>(shown, "cboCylType"), "3");
        // Ignore starts checked, so one toggle enables the angle for the new text.
        Toggle(Child<QCheckBox>(shown, "chkIgnore"));
        Child<QLineEdit>(shown, "txtAngle")->setText(QStringLiteral("50.5"));
        Child<QLineEdit>(shown, "txtRight")->setText(QStringLiteral("16/9*x"));
        Toggle(Child<QCheckBox>(shown, "chkBlur"));
        Child<QLineEdit>(shown, "txtAperture")->setText(QStringLiteral("0.25"));
        ClickOkay(shown);
    });
    QVERIFY(choice);
    QCOMPARE(choice->cameraText, std::string("orbit.path"));
    QCOMPARE(choice->targetText, std::string("orbit.path"));

    // Everything but the point lists is the user's and stays; the lists keep
    // their chosen positions while their lengths stay.
    const auto expectKept = [](frmSelect& shown, int camera, int target) {
        QCOMPARE(Child<QComboBox>(shown, "cboCamera")->currentIndex(), camera);
        QCOMPARE(Child<QComboBox>(shown, "cboTarget")->currentIndex(), target);
        // Still 7 types and 4 cylinder types: the lists are not filled again at the next showing.
        QCOMPARE(Child<QComboBox>(shown, "cboType")->count(), 7);  // loaded once
        QCOMPARE(Child<QComboBox>(shown, "cboType")->currentText(), QStringLiteral("cylinder"));
        QVERIFY(Child<QComboBox>(shown, "cboCylType")->isEnabled());
        QCOMPARE(Child<QComboBox>(shown, "cboCylType")->count(), 4);
        QCOMPARE(Child<QComboBox>(shown, "cboCylType")->currentText(), QStringLiteral("3"));
        QVERIFY(!Child<QCheckBox>(shown, "chkIgnore")->isChecked());
        QVERIFY(Child<QLineEdit>(shown, "txtAngle")->isEnabled());
        QCOMPARE(Child<QLineEdit>(shown, "txtAngle")->text(), QStringLiteral("50.5"));
        QCOMPARE(Child<QLineEdit>(shown, "txtRight")->text(), QStringLiteral("16/9*x"));
        QVERIFY(Child<QCheckBox>(shown, "chkBlur")->isChecked());
        QCOMPARE(Child<QLineEdit>(shown, "txtAperture")->text(), QStringLiteral("0.25"));
        ClickOkay(shown);
    };
    // The same lists again.
    choice = Show(dialog, lists, [&](frmSelect& shown) { expectKept(shown, 2, 1); });
    QVERIFY(choice);
    // The returned index is the kept position 2.
    QCOMPARE(choice->camera, std::size_t(2));
    QCOMPARE(choice->angle, std::string("50.5"));

    // Markers moved, same counts: the new texts at the same positions.
    lists.cameras = {"7, 8, 9", "1, 1, 1", "orbit.path"};
    lists.targets = {"3, 2, 1", "orbit.path"};
    choice = Show(dialog, lists, [&](frmSelect& shown) {
        QCOMPARE(Items(Child<QComboBox>(shown, "cboCamera")), Texts(lists.cameras));
        QCOMPARE(Items(Child<QComboBox>(shown, "cboTarget")), Texts(lists.targets));
        expectKept(shown, 2, 1);
    });
    QVERIFY(choice);

    // Another drawing with other counts: the first entries, other choices kept.
    lists.cameras = {"4, 4, 4", "orbit.path", "tour.path"};
    // Targets grow from two entries to four, so their choice falls back to the first entry.
    // Cameras still have three entries, so position 2 stays and now names tour.path.
    lists.targets = {"4, 0, 0", "5, 0, 0", "orbit.path", "tour.path"};
    lists.targetPoints = 2;
    choice = Show(dialog, lists, [&](frmSelect& shown) {
        QCOMPARE(Items(Child<QComboBox>(shown, "cboTarget")), Texts(lists.targets));
        QCOMPARE(Child<QComboBox>(shown, "cboCamera")->currentIndex(), 2);  // same length
        Child<QComboBox>(shown, "cboCamera")->setCurrentIndex(2);
        QCOMPARE(Child<QComboBox>(shown, "cboTarget")->currentIndex(), 0);
        ClickOkay(shown);
    });
    QVERIFY(choice);
    QCOMPARE(choice->cameraText, std::string("tour.path"));
    QCOMPARE(choice->targetText, std::string("4, 0, 0"));
    // The camera type is kept across a change of drawing.
    QCOMPARE(choice->type, std::string("cylinder"));
}

void SelectDialogTest::closeBoxEndsTheShowingLikeOkay() {
    frmSelect dialog;
    const auto choice = Show(dialog, MarkersAndPath(), [](frmSelect& shown) {
        // Escape is not a way out.
        QTest::keyClick(&shown, Qt::Key_Escape);
        QVERIFY(shown.isVisible());
        ChooseText(Child<QComboBox>(shown, "cboType"), "fisheye");
        Child<QComboBox>(shown, "cboTarget")->setCurrentIndex(1);
        // Like Okay, it refuses an angle POV-Ray cannot read.
        Toggle(Child<QCheckBox>(shown, "chkIgnore"));
        Child<QLineEdit>(shown, "txtAngle")->setText(QStringLiteral("1,5"));
        bool warned = false;
        // Armed before close, because the warning box blocks inside close.
        QPointer<QTimer> poll =
            AnswerModal<QMessageBox>([](QMessageBox& box) { box.accept(); }, &warned);
        shown.close();
        // Deleted whether or not the box came. If none came, the timer would keep polling and
        // later write to `warned` after this lambda had returned. Through the QPointer, the delete
        // does nothing once the timer has already gone.
        delete poll.data();
        // The close was refused: the warning came and the dialog is still shown.
        QVERIFY(warned);
        QVERIFY(shown.isVisible());
        Child<QLineEdit>(shown, "txtAngle")->setText(QStringLiteral("1.5"));
        // With a valid angle, the close box ends the showing and returns a choice.
        shown.close();
    });
    QVERIFY(choice);
    QCOMPARE(choice->type, std::string("fisheye"));
    // The target choice made before the refused close survives it.
    QCOMPARE(choice->target, std::size_t(1));
    QCOMPARE(choice->angle, std::string("1.5"));
    QVERIFY(!dialog.isVisible());

    // It stays loaded with the choice for the next showing.
    const auto again = Show(dialog, MarkersAndPath(), [](frmSelect& shown) {
        QCOMPARE(Child<QComboBox>(shown, "cboType")->currentText(), QStringLiteral("fisheye"));
        // Closing with no changes returns the kept choice.
        shown.close();
    });
    QVERIFY(again);
    QCOMPARE(again->type, std::string("fisheye"));
}

void SelectDialogTest::okayRefusesTextsPovRayCannotRead_data() {
    QTest::addColumn<bool>("useAngle");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<bool>("blur");
    QTest::addColumn<QString>("aperture");
    // An empty value in this column means Okay must accept the texts.
    QTest::addColumn<QString>("refused");  // the field the message names, or empty

    // For each row: whether the angle is used, the angle text, whether blur is on, the aperture
    // text, and the field that is refused.
    QTest::newRow("decimal comma in the angle") << true << "66,5" << false << "0.1"
                                                << "angle";
    QTest::newRow("empty angle") << true << "" << false << "0.1"
                                 << "angle";
    QTest::newRow("an ignored angle is not read") << false << "66,5" << false << "0.1"
                                                  << "";
    QTest::newRow("decimal comma in the aperture") << false << "66" << true << "0,1"
                                                   << "aperture";
    QTest::newRow("aperture without blur is not read") << false << "66" << false << "x"
                                                       << "";
    // Surrounding spaces and exponent notation are accepted.
    QTest::newRow("numbers as POV-Ray reads them") << true << " 52.5 " << true << "1e-2"
                                                   << "";
}

void SelectDialogTest::okayRefusesTextsPovRayCannotRead() {
    QFETCH(bool, useAngle);
    QFETCH(QString, angle);
    QFETCH(bool, blur);
    QFETCH(QString, aperture);
    QFETCH(QString, refused);
    const bool expectRefusal = !refused.isEmpty();

    frmSelect dialog;
    QString message;
    const auto choice = Show(dialog, MarkersAndPath(), [&](frmSelect& shown) {
        // Ignore and blur start as checked and unchecked, so one toggle each turns on the angle or
        // the blur.
        if (useAngle) Toggle(Child<QCheckBox>(shown, "chkIgnore"));
        if (blur) Toggle(Child<QCheckBox>(shown, "chkBlur"));
        Child<QLineEdit>(shown, "txtAngle")->setText(angle);
        Child<QLineEdit>(shown, "txtAperture")->setText(aperture);

        bool warned = false;
        // Armed before the click, because a refusal's message box blocks inside it. The timer is
        // deleted right after, for the same reason as in the close-box test.
        QPointer<QTimer> poll = AnswerModal<QMessageBox>(
            [&](QMessageBox& box) {
                message = box.text();
                box.accept();
            },
            &warned);
        ClickOkay(shown);
        delete poll.data();
        QCOMPARE(warned, expectRefusal);
        // The dialog stays shown exactly when Okay refused.
        QCOMPARE(shown.isVisible(), expectRefusal);
        // Okay already ended the showing, so nothing more happens in it.
        if (!expectRefusal) return;
        // The user mends the text; Okay then closes.
        Child<QLineEdit>(shown, "txtAngle")->setText(QStringLiteral("60"));
        Child<QLineEdit>(shown, "txtAperture")->setText(QStringLiteral("0.5"));
        ClickOkay(shown);
    });
    QVERIFY(choice);
    QVERIFY(!dialog.isVisible());
    if (!expectRefusal) return;
    // The message must name the field and quote the refused text. For example, the first row needs
    // "angle" and "66,5" in it.
    QVERIFY2(message.contains(refused) && message.contains(refused == "angle" ? angle : aperture),
             qPrintable(message));
    // The choice holds the mended texts, not the refused ones.
    QCOMPARE(choice->angle, std::string("60"));
    QCOMPARE(choice->aperture, std::string("0.5"));
}

void SelectDialogTest::unloadEndsTheShowingWithoutAnswer() {
    frmSelect dialog;
    std::string error;
    const auto choice = Show(
        dialog, MarkersAndPath(), [](frmSelect& shown) { shown.Unload(); }, &error);
    // Unload ends the showing with no choice and a non-empty reason.
    QVERIFY(!choice);
    QVERIFY(!error.empty());
    QVERIFY(!dialog.isVisible());
    // Once unloaded it answers at once instead of showing.
    error.clear();
    // No answer is armed here. If the dialog showed again, this call would wait forever instead of
    // returning.
    QVERIFY(!dialog.ChooseCamera(MarkersAndPath(), error));
    QVERIFY(!error.empty());
}

QTEST_MAIN(SelectDialogTest)
#include "SelectDialogTest.moc"
