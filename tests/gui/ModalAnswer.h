#pragma once
// Answers a modal dialog from inside its own event loop: the test arms the
// answer, then does what shows the dialog.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vantorel::testing {

// Once a visible modal window of type `Dialog` is active, runs `Answer` on
// it (once). Gives up after about ten seconds; `*Answered` (if given) says
// whether it ran. A test that expects no dialog deletes the returned timer
// before `Answered` goes out of scope.
template <class Dialog>
QPointer<QTimer> AnswerModal(std::function<void(Dialog&)> Answer, bool* Answered = nullptr) {
    if (Answered) *Answered = false;
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (++*tries > 2000) poll->deleteLater(), poll->stop();
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (Answered) *Answered = true;
        Answer(*dialog);
        // A failed check left the answer early; end the showing so the
        // test reports instead of waiting forever.
        if (QTest::currentTestFailed() && dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    poll->start(5);
    return poll;
}

// Clicks a check box on its box, where a user clicks; its middle may lie
// past a short caption.
inline void Toggle(QAbstractButton* Box) {
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(Box->height() / 2, Box->height() / 2));
}

}  // namespace vantorel::testing
