/*
 * Entry point for the non-GUI tests: Google Test reads its flags first, so choosePerTestHome sees
 * the filter.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillpost"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillpost"));
    TestEnvironment::choosePerTestHome();
    return RUN_ALL_TESTS();
}
