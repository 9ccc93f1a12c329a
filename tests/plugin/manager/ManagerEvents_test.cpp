#include "LiveScenes.h"

using namespace plugin_manager_test;

namespace {

QStringList methodsSince(const Client& client, qsizetype from)
{
    QStringList methods;
    for (qsizetype n = from; n < client.frames.size(); ++n)
        methods << client.message(n).value("Method").toString();
    return methods;
}

} // namespace

class EventsTest : public LiveScenesTest
{
protected:
    void subscribe(Client& client, const char* method, bool on = true)
    {
        ASSERT_EQ(answer(client, request(method, {{"Enabled", on}})).value("Type").toString(), "Response");
    }
};

TEST_F(EventsTest, FramesGoOnlyToEnabledSubscribersAndCarryOnlyTheUsersOwnModels)
{
    QString token;
    auto plugin = served(&token);
    auto remote = scene->addModel(QUrl::fromLocalFile(demoModelJson()));
    ASSERT_TRUE(remote.has_value());
    (*remote)->setupCollaborationModel(4, QMatrix4x4());
    subscribe(*plugin, "NotifyFrameUpdated");
    subscribe(*plugin, "NotifyModelsChanged");

    qsizetype from = plugin->frames.size();
    core->update(16'000'000);
    ASSERT_TRUE(plugin->waitFrames(from + 1));
    const QJsonObject frame = plugin->message(from);
    EXPECT_EQ(frame.value("Method").toString(), "NotifyFrameUpdated");
    const QJsonArray models = data(frame).value("Models").toArray();
    ASSERT_EQ(models.size(), 1);
    const QJsonObject values = models.at(0).toObject();
    EXPECT_EQ(values.value("ModelId").toString(), QString::number(model->id()));
    EXPECT_EQ(values.value("MorvexParameterValues").toArray().size(), model->controlParameters().size());
    EXPECT_FALSE(values.value("VizaParameterValues").toArray().isEmpty());

    // The collaborator's model is listed, as not local.
    from = plugin->frames.size();
    emit core->modelAdded(*remote);
    ASSERT_TRUE(plugin->waitFrames(from + 1));
    bool listedRemote = false;
    for (const QJsonValue& m : data(plugin->message(from)).value("Models").toArray()) {
        if (m.toObject().value("ModelId").toString() == QString::number((*remote)->id()))
            listedRemote = !m.toObject().value("Local").toBool();
    }
    EXPECT_TRUE(listedRemote);

    // Disabled: nothing more, though still subscribed and connected.
    enable(token, false);
    from = plugin->frames.size();
    core->update(32'000'000);
    plugin_test::settle();
    EXPECT_EQ(methodsSince(*plugin, from), QStringList());
}

TEST_F(EventsTest, ASceneAddedSendsScenesModelsAndItemsInThatOrderToEverySubscriber)
{
    auto first = served();
    QString second;
    auto other = registered("Second", &second);
    enable(second);
    for (Client* client : {first.get(), other.get()}) {
        subscribe(*client, "NotifyScenesChanged");
        subscribe(*client, "NotifyModelsChanged");
        subscribe(*client, "NotifyItemsChanged");
    }
    const qsizetype fromFirst = first->frames.size();
    const qsizetype fromOther = other->frames.size();
    core->createScene();
    ASSERT_TRUE(first->waitFrames(fromFirst + 3));
    ASSERT_TRUE(other->waitFrames(fromOther + 3));
    plugin_test::settle();
    const QStringList expected{"NotifyScenesChanged", "NotifyModelsChanged", "NotifyItemsChanged"};
    EXPECT_EQ(methodsSince(*first, fromFirst), expected);
    EXPECT_EQ(methodsSince(*other, fromOther), expected);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(data(first->message(fromFirst + n)), data(other->message(fromOther + n))) << n;
    EXPECT_EQ(data(first->message(fromFirst)).value("Scenes").toArray().size(), core->scenes().size());
}

TEST_F(EventsTest, CurrentSceneAndModelEventsNameWhatIsCurrentAndNothingWhenNoneIs)
{
    auto plugin = served();
    subscribe(*plugin, "NotifyCurrentSceneChanged");
    subscribe(*plugin, "NotifyCurrentModelChanged");
    struct Case
    {
        const char* what;
        SceneId current;
        bool withModel;
        QStringList sent;
    };
    const Case cases[] = {
        {"no current scene", -1, false, {}},
        {"a scene without a model", empty->id(), false, {"NotifyCurrentSceneChanged"}},
        {"a scene with its model", scene->id(), true, {"NotifyCurrentSceneChanged", "NotifyCurrentModelChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->setCurrentSceneId(c.current);
        if (c.withModel)
            scene->setCurrentModel(model);
        plugin_test::settle();
        const qsizetype from = plugin->frames.size();
        emit core->currentSceneChanged(core->currentScene());
        emit core->currentModelChanged(nullptr);
        plugin_test::settle();
        EXPECT_EQ(methodsSince(*plugin, from), c.sent);
        if (c.sent.size() == 2) {
            EXPECT_EQ(data(plugin->message(from)).value("SceneId").toString(), QString::number(scene->id()));
            EXPECT_EQ(data(plugin->message(from + 1)).value("ModelId").toString(), QString::number(model->id()));
        }
    }
}

TEST_F(EventsTest, TheLaunchButtonReachesAConnectedPluginEvenWhenDisabled)
{
    QString token;
    auto plugin = served(&token);
    enable(token, false);
    const qsizetype from = plugin->frames.size();
    manager->sendLaunchButtonClicked(list->rowOf(token));
    ASSERT_TRUE(plugin->waitFrames(from + 1));
    EXPECT_EQ(plugin->message(from).value("Method").toString(), "NotifyLaunchButtonClicked");
    // A row without a connection, and no row at all, send nothing.
    plugin->socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->record(token).connected; }));
    manager->sendLaunchButtonClicked(list->rowOf(token));
    manager->sendLaunchButtonClicked(7);
}
