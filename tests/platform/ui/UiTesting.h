#pragma once

#include "ViewController.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include "TestEnvironment.h"
#include <gtest/gtest.h>

// A screen that writes each lifecycle hook into a shared log as
// "<name>:<hook>[:animated]".
class RecordingViewController : public ViewController
{
public:
    RecordingViewController(const QString &name, QStringList *log, QWidget *parent = nullptr)
        : ViewController(parent)
        , m_name(name)
        , m_log(log)
    {
        setTitle(name);
    }

    void viewDidLoad() override { record(QStringLiteral("didLoad")); }
    void viewWillAppear(bool animated) override { record(QStringLiteral("willAppear"), animated); }
    void viewDidAppear(bool animated) override { record(QStringLiteral("didAppear"), animated); }
    void viewWillDisappear(bool animated) override { record(QStringLiteral("willDisappear"), animated); }
    void viewDidDisappear(bool animated) override { record(QStringLiteral("didDisappear"), animated); }

private:
    void record(const QString &hook) { m_log->append(m_name + QLatin1Char(':') + hook); }
    void record(const QString &hook, bool animated)
    {
        m_log->append(m_name + QLatin1Char(':') + hook + (animated ? QStringLiteral(":a") : QString()));
    }

    QString m_name;
    QStringList *m_log;
};

// Widget tests run with animations off, so that every transition completes
// inside the call that starts it.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override { ViewController::setAnimationsEnabled(false); }
    void TearDown() override
    {
        // deleteLater()'d screens and cells go before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void showWindow(QWidget *window)
    {
        window->resize(320, 480);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
};
