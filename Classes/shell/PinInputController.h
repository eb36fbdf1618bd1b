#pragma once

#include "ViewController.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class PinInputController;
}

// The screen on which the user types the PIN that the service showed after
// access was allowed, when the sign-in page could not pick it up itself.
class PinInputController : public ViewController
{
    Q_OBJECT
public:
    explicit PinInputController(QWidget *parent = nullptr);
    ~PinInputController() override;

    QLineEdit *pinTextView() const;
    QPushButton *gogogoButton() const;
    QPushButton *cancelButton() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;

public slots:
    // Confirms the typed PIN: pinEntered() and the screen goes. An empty
    // field does nothing.
    void gogogo();
    // Leaves the screen without a PIN.
    void cancel();

signals:
    void pinEntered(const QString &pin);

private:
    std::unique_ptr<Ui::PinInputController> m_ui;
};
