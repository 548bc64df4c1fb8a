/*
 * Checks that a later start hands its file list to a running instance: sending fails with no
 * listener, and each send to one raises filesReceived once with the paths in order.
 */
#include "app/ui/single_instance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUuid>
#include <future>
#include <gtest/gtest.h>

namespace {

QString uniqueName()
{
    // A fresh name per run keeps this test from reaching another listener.
    return QStringLiteral("quillmere-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs a second start's hand-over on its own thread while this one serves.
bool sendFromSecondStart(const QString &name, const QStringList &paths)
{
    // The sender runs on its own thread because the listener is served by this thread's event
    // loop; polling every 5 ms keeps that loop turning until the send returns.
    auto sent = std::async(std::launch::async, [&] { return SingleInstance(name).sendToRunning(paths); });
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

} // namespace

TEST(SingleInstance, SecondStartHandsItsFilesToTheRunningOne)
{
    const QString name = uniqueName();
    EXPECT_FALSE(SingleInstance(name).sendToRunning({QStringLiteral("/t/a.docx")}));

    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    const QStringList paths = {QStringLiteral("/t/offer ä.docx"), QStringLiteral("/t/b.rtf")};
    EXPECT_TRUE(sendFromSecondStart(name, paths));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toStringList(), paths);

    // A start without files only asks for the window.
    EXPECT_TRUE(sendFromSecondStart(name, {}));
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[1][0].toStringList().isEmpty());
}
