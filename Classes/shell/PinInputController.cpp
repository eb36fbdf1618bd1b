#include "PinInputController.h"

#include "ui_PinInputController.h"

#include <QPointer>
#include <QShortcut>
#include <QTimer>

PinInputController::PinInputController(QWidget *parent)
    : ViewController(parent)
    , m_ui(std::make_unique<Ui::PinInputController>())
{
    setTitle(tr("PIN"));
}

PinInputController::~PinInputController() = default;

QLineEdit *PinInputController::pinTextView() const
{
    return m_ui->pinTextView;
}

QPushButton *PinInputController::gogogoButton() const
{
    return m_ui->gogogoButton;
}

QPushButton *PinInputController::cancelButton() const
{
    return m_ui->cancelButton;
}

void PinInputController::loadView()
{
    m_ui->setupUi(this);
    connect(m_ui->gogogoButton, &QPushButton::clicked, this, &PinInputController::gogogo);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &PinInputController::cancel);
    connect(m_ui->pinTextView, &QLineEdit::returnPressed, this, &PinInputController::gogogo);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PinInputController::cancel);
}

void PinInputController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // After the presentation has settled, so that nothing takes it back.
    QTimer::singleShot(0, m_ui->pinTextView, qOverload<>(&QWidget::setFocus));
    m_ui->pinTextView->setFocus();
}

void PinInputController::gogogo()
{
    // A PIN pasted from a page often brings spaces or a line break along.
    const QString pin = m_ui->pinTextView->text().trimmed();
    if (pin.isEmpty())
        return;
    QPointer<PinInputController> guard(this);
    emit pinEntered(pin);
    // Trading the PIN runs a local event loop; the screen may be gone by now.
    if (guard)
        dismissModalViewControllerAnimated(true);
}

void PinInputController::cancel()
{
    dismissModalViewControllerAnimated(true);
}
