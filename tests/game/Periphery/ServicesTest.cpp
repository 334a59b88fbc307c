/*
 * Checks how the ad, attribution and social services are started, and how their settings are read
 * and kept secret. The first fixture builds the handlers around fakes that write into one shared
 * call list, runs engine frames and compares the order; the ad service's ready notice is held back
 * until a test sends it, because attribution waits for it. The second fixture works on a real
 * temporary directory, for the config file, the device identifier and the record that the local
 * clients write.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Periphery/AdMediationHandler.h"
#include "game/Periphery/AttributionHandler.h"
#include "game/Periphery/InitSdks.h"
#include "game/Periphery/LocalServiceClients.h"
#include "game/Periphery/ServiceSettings.h"
#include "game/Periphery/SocialHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ww {
namespace {

// The length is 40 + 1 + 40 + 5 = 86, and the key mixes capitals, small letters, digits and an
// underscore, so each of these is shown to be accepted.
const std::string kGoodKey = std::string(40, 'A') + "_" + std::string(40, '7') + "zyxwv";  // 86
// Twelve characters, small letters and digits only; the malformed tokens further down each depart
// from this in one way.
const std::string kGoodToken = "a1b2c3d4e5f6";

// Fakes that write every call into one shared list, so that the order across services shows.
using Calls = std::vector<std::string>;

// Stores the ready callback instead of calling it, so a test decides when the notice comes, or
// that it never does. The call list belongs to the fixture and is shared by reference with the
// other fakes.
class FakeAds final : public AdMediationClient {
public:
    explicit FakeAds(Calls& calls) : calls_(calls) {}
    void SubscribeInitialised(std::function<void()> f) override {
        calls_.push_back("ads.Subscribe"), ready_ = std::move(f);
    }
    // The key is kept beside the list, not in it, so expected call lists need not contain it and
    // its value can be compared separately.
    void SetSdkKey(const std::string& key) override { calls_.push_back("ads.SetSdkKey"), key_ = key; }
    void SetUserId(const std::string& id) override { calls_.push_back("ads.SetUserId:" + id); }
    void SetVerboseLogging(bool on) override { calls_.push_back(std::string("ads.Verbose:") + (on ? "on" : "off")); }
    void Initialise() override { calls_.push_back("ads.Initialise"); }
    // May be called repeatedly, and does nothing when nobody has subscribed, where calling an
    // empty std::function would throw.
    void ReportReady() const {
        if (ready_) ready_();
    }  // the service's notice, whenever it comes
    std::string key_;

private:
    Calls& calls_;
    std::function<void()> ready_;
};

class FakeAttribution final : public AttributionClient {
public:
    explicit FakeAttribution(Calls& calls) : calls_(calls) {}
    // The object's name goes into the entry, so a test can see which object the component was
    // attached to.
    void AttachSdkComponent(SceneObject& o) override { calls_.push_back("attribution.Attach:" + o.Name()); }
    void Start(const AttributionConfig& c) override { calls_.push_back("attribution.Start"), config = c; }
    AttributionConfig config;

private:
    Calls& calls_;
};

// Takes two separate facts: whether the service was already running before the game asked, and
// whether asking makes it run. A failed start is therefore (false, false).
class FakeSocial final : public SocialClient {
public:
    FakeSocial(Calls& calls, bool initialisedBefore, bool initialises)
        : calls_(calls), initialised_(initialisedBefore), initialises_(initialises) {}
    // Queries are recorded too, so the tests can tell how often and when the state was asked. The
    // comma operator records first and then yields the flag.
    bool IsInitialised() const override { return calls_.push_back("social.IsInitialised"), initialised_; }
    void Initialise(std::function<void()> done, std::function<void(bool)> hide) override {
        calls_.push_back("social.Initialise");
        // The outcome and the hide callback are in place before done() runs, because the callback
        // asks IsInitialised() at once. done() is called for a failed start as well, so it means
        // "finished", not "succeeded".
        initialised_ = initialises_;
        hide_ = std::move(hide);
        done();
    }
    void ActivateApp() override { calls_.push_back("social.ActivateApp"); }
    std::function<void(bool)> hide_;

private:
    Calls& calls_;
    mutable bool initialised_;
    bool initialises_;
};

// The defaults describe a run in which everything is present and works, so a test names only what
// differs. Designated initialisers must follow the order of these fields. A key or token of
// nullopt leaves the handler's setting untouched.
struct Services {
    bool isSdkOpen = true;
    std::optional<std::string> key = kGoodKey;
    std::optional<std::string> token = kGoodToken;
    bool verbose = false;
    bool socialInitialisedBefore = false;
    bool socialInitialises = true;
    bool withAds = true;
};

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        SetLogToStderr(false);
        Restart();
    }
    ~ServicesTest() override { SetLogToStderr(true); }

    // Fields are filled in after AddComponent() returns, so this relies on the handlers not using
    // them before a frame runs. When called again in the same run it reuses the fakes, and the two
    // social flags of the second call then have no effect.
    void Build(const Services& s) {
        if (!ads) {  // the services of the run; copies of the objects get the same ones
            ads = std::make_shared<FakeAds>(calls);
            attribution = std::make_shared<FakeAttribution>(calls);
            social = std::make_shared<FakeSocial>(calls, s.socialInitialisedBefore, s.socialInitialises);
        }
        if (s.withAds) {
            auto* a = engine().CreateObject("AdMediationHandler")->AddComponent<AdMediationHandler>();
            a->client = ads;
            if (s.key) a->sdkKey = SecretSetting(*s.key);
            a->userId = "device-1";
            a->verboseLogging = s.verbose;
        }
        auto* t = engine().CreateObject("AttributionHandler")->AddComponent<AttributionHandler>();
        t->client = attribution;
        if (s.token) t->attributionAppToken = SecretSetting(*s.token);
        engine().CreateObject("SocialHandler")->AddComponent<SocialHandler>()->client = social;
        AddInitSdks(s.isSdkOpen);
    }
    // The Handle tests false if the new component has already gone, so the switch is not written
    // into a removed duplicate.
    void AddInitSdks(bool isSdkOpen) {
        Handle<InitSdks> init(engine().CreateObject("InitSdks")->AddComponent<InitSdks>());
        if (init) init->isSdkOpen = isSdkOpen;  // a second one is gone at once between frames
    }

    // A fresh run: singletons and handlers start afresh.
    void Restart() {
        // The old engine goes before the new one is made, so two never exist together. Calls and
        // log are cleared after that, which also drops whatever the old run left while shutting
        // down. Resetting the fakes matters as well: Build() makes new ones only when ads is null.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->RegisterScene("empty", [](Engine&) {});
        calls.clear();
        log.Clear();
        ads.reset();
        attribution.reset();
        social.reset();
    }
    Engine& engine() { return *engine_; }

    LogCapture log;
    std::unique_ptr<Engine> engine_;
    Calls calls;
    std::shared_ptr<FakeAds> ads;
    std::shared_ptr<FakeAttribution> attribution;
    std::shared_ptr<FakeSocial> social;
};

TEST_F(ServicesTest, MasterSwitchOffContactsNoService) {
    // Key, token and handlers are all in order here, so the silence comes from the switch alone.
    // Being switched off is not logged either.
    Build({.isSdkOpen = false});
    engine().RunFrames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(engine().Find("AttributionSdk"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServicesTest, MasterSwitchOnCallsEachServiceInOrderAndAttributionOnlyAfterTheReadyNotice) {
    Build({.verbose = true});
    engine().RunFrames(1);
    // Subscribing comes before Initialise, so a service that reports ready from within Initialise
    // is still heard. The social state is asked twice: once to decide whether to initialise, and
    // once in the callback to learn whether it worked.
    const Calls beforeReady = {"ads.Subscribe",     "ads.SetSdkKey",        "ads.SetUserId:device-1",
                               "ads.Verbose:on",    "ads.Initialise",       "social.IsInitialised",
                               "social.Initialise", "social.IsInitialised", "social.ActivateApp"};
    EXPECT_EQ(calls, beforeReady);
    EXPECT_EQ(ads->key_, kGoodKey) << "the key reaches its service unchanged";
    engine().RunFrames(5);
    EXPECT_EQ(calls.size(), beforeReady.size()) << "no notice, no attribution";
    EXPECT_EQ(engine().Find("AttributionSdk"), nullptr);

    // No frame runs after the notice, so attribution has to start inside the callback. The list
    // grows from 9 entries to 11: index 9 is the attach, index 10 the start.
    ads->ReportReady();
    ASSERT_EQ(calls.size(), beforeReady.size() + 2);
    EXPECT_EQ(calls[beforeReady.size()], "attribution.Attach:AttributionSdk");
    EXPECT_EQ(calls.back(), "attribution.Start");
    EXPECT_EQ(attribution->config.appToken, kGoodToken);
    EXPECT_EQ(attribution->config.environment, AttributionEnvironment::Production);
    EXPECT_TRUE(attribution->config.allowSuppressLogLevel);
    EXPECT_EQ(attribution->config.logLevel, AttributionLogLevel::Info);
    EXPECT_TRUE(attribution->config.sendInBackground);
    SceneObject* sdk = engine().Find("AttributionSdk");
    ASSERT_NE(sdk, nullptr);
    EXPECT_TRUE(sdk->IsPersistent());

    ads->ReportReady();
    EXPECT_EQ(calls.size(), beforeReady.size() + 2) << "a second notice starts attribution no second time";
}

TEST_F(ServicesTest, VerboseLoggingOnlyWhenAskedForAndAnInitialisedSocialServiceIsOnlyActivated) {
    Build({.verbose = false, .socialInitialisedBefore = true});
    engine().RunFrames(1);
    // There is no "ads.Verbose:off" entry: with logging not asked for, the setter is not called at
    // all. The social service answers yes to the first query, so neither Initialise nor a second
    // query follows.
    const Calls expected = {"ads.Subscribe",  "ads.SetSdkKey",        "ads.SetUserId:device-1",
                            "ads.Initialise", "social.IsInitialised", "social.ActivateApp"};
    EXPECT_EQ(calls, expected);
}

// Loads a scene from inside a frame, as a scene change does.
struct SceneLoader : Component {
    std::string scene;
    void OnUpdate() override {
        // std::exchange empties the name before the load starts, so one request loads the scene
        // once and not again in each later frame.
        if (!scene.empty()) engine().LoadScene(std::exchange(scene, {}));
    }
};

TEST_F(ServicesTest, ADuplicateInitSdksRemovesItselfAndStartsNothing) {
    // The first scene, entered again from inside a frame: its new InitSdks and handlers are made
    // while the frame ends, and each removes itself.
    engine().RegisterScene("first", [this](Engine& e) {
        // Every entry into the scene makes a new loader with an empty name, so the reload does not
        // repeat itself.
        e.CreateObject("Loader")->AddComponent<SceneLoader>();
        Build({});
    });
    engine().LoadScene("first");
    engine().RunFrames(1);
    // Sent before the snapshot below, so that the list covers a complete start, attribution
    // included.
    ads->ReportReady();
    const Calls once = calls;
    EXPECT_EQ(std::count(once.begin(), once.end(), "ads.Initialise"), 1);
    EXPECT_EQ(std::count(once.begin(), once.end(), "social.Initialise"), 1);
    EXPECT_EQ(std::count(once.begin(), once.end(), "attribution.Start"), 1);
    InitSdks* first = InitSdks::Instance();
    ASSERT_NE(first, nullptr);

    // Only stores the request; the load is asked for in the loader's next update, inside a frame.
    engine().FindObjectOfType<SceneLoader>()->scene = "first";
    engine().RunFrames(3);
    // If the copied handlers had subscribed, the fake would now hold their callback and this
    // notice would start attribution a second time. The unchanged list shows that it does not.
    ads->ReportReady();
    EXPECT_EQ(InitSdks::Instance(), first);
    EXPECT_TRUE(first->sceneObject().IsPersistent());
    EXPECT_EQ(engine().FindObjectsOfType<InitSdks>().size(), 1u);
    EXPECT_EQ(engine().FindObjectsOfType<AdMediationHandler>().size(), 1u);
    EXPECT_EQ(calls, once) << "the copies started nothing";
}

// The copy's removal is deferred when it is made during a frame; its first frame must still
// start nothing.
struct LateCopy : Component {
    void OnUpdate() override {
        // Comparing with one exact frame number makes a single copy. Its own name lets the test
        // look for it without finding the first InitSdks object.
        if (engine().time().frameCount == 2) engine().CreateObject("InitSdks copy")->AddComponent<InitSdks>();
    }
};

TEST_F(ServicesTest, ACopyMadeDuringAFrameStartsNothingBeforeItGoes) {
    Build({});
    engine().CreateObject("Copier")->AddComponent<LateCopy>();
    // The copy appears in an early frame, and the remaining ones give it the chance to start
    // something before it is looked for and found gone.
    engine().RunFrames(5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ads.Initialise"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "social.Initialise"), 1);
    EXPECT_EQ(engine().Find("InitSdks copy"), nullptr);
}

TEST_F(ServicesTest, AMissingHandlerCostsOnlyItsOwnService) {
    Build({.withAds = false});
    engine().RunFrames(1);
    EXPECT_EQ(log.CountContaining("no AdMediationHandler"), 1);
    // Attribution is absent although its handler exists, since its start hangs on the ad service's
    // notice, which does not come here. The social service depends on neither.
    const Calls socialOnly = {"social.IsInitialised", "social.Initialise", "social.IsInitialised",
                              "social.ActivateApp"};
    EXPECT_EQ(calls, socialOnly);
}

TEST_F(ServicesTest, AFailedSocialStartIsLoggedAndTheGameRunsOn) {
    // The fake still calls done(), but answers the second IsInitialised() with false. That answer
    // must lead to the log line and keep ActivateApp from being called.
    Build({.socialInitialises = false});
    engine().RunFrames(2);
    EXPECT_EQ(log.CountContaining("the social SDK failed to initialise"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "social.ActivateApp"), 0);
}

TEST_F(ServicesTest, HidingTheGameStopsScaledTimeAndShowingItRunsAtExactlyOne) {
    Build({});
    engine().RunFrames(1);
    // Fatal, because calling an empty std::function below would throw.
    ASSERT_TRUE(social->hide_);
    // A value other than 1 separates "set to 1" from "restore what was there": both would look the
    // same had the scale been 1 before.
    engine().time().timeScale = 0.5f;
    social->hide_(false);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    const double scaled = engine().time().time;
    engine().RunFrames(10);
    // At scale 0 the frames add nothing to the scaled time, so an exact comparison of doubles
    // holds.
    EXPECT_EQ(engine().time().time, scaled) << "scaled play is paused";
    social->hide_(true);
    EXPECT_EQ(engine().time().timeScale, 1.0f) << "exactly 1, not the 0.5 from before";
}

// One row of the table below: the settings given, which services must start, and a part of the log
// message expected.
struct KeyCase {
    const char* name;
    std::optional<std::string> key;
    std::optional<std::string> token;
    bool adsStart;
    bool attributionStarts;
    const char* line;  // the one line expected; empty for none
};

TEST_F(ServicesTest, KeyAndTokenAreCheckedAndABadOneStopsOnlyItsService) {
    // Each bad value breaks one rule. Dropping the first character leaves 85, the dash case has
    // the right 86 but a forbidden character, and the long token has 13. A bad key also stops
    // attribution, which waits for the ad service, while a bad token leaves the ads running.
    const KeyCase cases[] = {
        {"good", kGoodKey, kGoodToken, true, true, ""},
        {"key missing", std::nullopt, kGoodToken, false, false, "the ad-mediation SDK key is not set"},
        {"key too short", kGoodKey.substr(1), kGoodToken, false, false, "the ad-mediation SDK key is malformed"},
        {"key with a dash", std::string(85, 'k') + "-", kGoodToken, false, false,
         "the ad-mediation SDK key is malformed"},
        {"token missing", kGoodKey, std::nullopt, true, false, "the attribution app token is not set"},
        {"token upper case", kGoodKey, "A1B2C3D4E5F6", true, false, "the attribution app token is malformed"},
        {"token too long", kGoodKey, kGoodToken + "0", true, false, "the attribution app token is malformed"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own engine, fakes, call list and log, so the counts of 1 and 0 below
        // are per row.
        Restart();
        Build({.key = c.key, .token = c.token});
        engine().RunFrames(1);
        // Sent in every row, also where the ads did not start; there it must lead to nothing.
        ads->ReportReady();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ads.Initialise"), c.adsStart ? 1 : 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "attribution.Start"), c.attributionStarts ? 1 : 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "social.Initialise"), 1) << "the social service needs neither";
        if (*c.line) {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].message.find(c.line), std::string::npos) << log.Lines()[0].message;
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        for (const LogLine& line : log.Lines()) {
            // A missing key is replaced by a character not expected in a message. An empty search
            // text would be found at position 0 of every line and fail the check.
            EXPECT_EQ(line.message.find(c.key.value_or("\x01")), std::string::npos) << "the key is never logged";
            EXPECT_EQ(line.message.find(c.token.value_or("\x01")), std::string::npos) << "the token is never logged";
        }
    }
}

// The rejected keys are one character too long (87) and of the right length with a space at the
// end. The rejected tokens have 11 characters, an underscore, which a key may contain but a token
// may not, and a capital letter.
TEST(ServiceSettingsTest, FormsOfKeyAndToken) {
    EXPECT_TRUE(IsValidAdMediationSdkKey(kGoodKey));
    EXPECT_FALSE(IsValidAdMediationSdkKey(""));
    EXPECT_FALSE(IsValidAdMediationSdkKey(kGoodKey + "a"));
    EXPECT_FALSE(IsValidAdMediationSdkKey(std::string(85, 'a') + " "));
    EXPECT_TRUE(IsValidAttributionAppToken(kGoodToken));
    EXPECT_FALSE(IsValidAttributionAppToken("a1b2c3d4e5f"));
    EXPECT_FALSE(IsValidAttributionAppToken("a1b2c3d4e5_6"));
    EXPECT_FALSE(IsValidAttributionAppToken("a1b2c3D4e5f6"));
}

class ServiceFilesTest : public ::testing::Test {
protected:
    ServiceFilesTest() {
        SetLogToStderr(false);
        // Process id and test name make the directory distinct, so tests running side by side in
        // several processes do not share files. It is emptied first in case an earlier run with
        // the same name left something.
        dir_ =
            std::filesystem::temp_directory_path() / ("woodwright-services-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ServiceFilesTest() override {
        std::filesystem::remove_all(dir_);
        SetLogToStderr(true);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. A second call replaces the earlier content.
    void WriteConfig(const std::string& text) const { std::ofstream(dir_ / kServicesConfigFile) << text; }
    // Everything the game wrote into the data directory, the config file aside.
    std::string WrittenFiles() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
            // The config file is left out because it holds the key by design; a search including
            // it would always find one.
            if (!entry.is_regular_file() || entry.path().filename() == kServicesConfigFile) continue;
            std::ifstream in(entry.path());
            // The line break keeps the end of one file and the start of the next from joining into
            // a match that neither contains.
            all += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
        }
        return all;
    }

    std::filesystem::path dir_;
    LogCapture log;
};

// Stands in for the process environment: names not in the map count as unset. The map is captured
// by value, so the returned function does not depend on the argument's lifetime.
EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST_F(ServiceFilesTest, TheEnvironmentWinsOverTheConfigFileAndABrokenFileCountsAsEmpty) {
    // Also well formed, so the result below is decided by where a token comes from, not by its
    // validity.
    const std::string otherToken = "zzzz00001111";
    WriteConfig(nlohmann::json{{"adMediationSdkKey", kGoodKey}, {"attributionAppToken", otherToken}}.dump());
    ServiceSettings s = ReadServiceSettings(dir_, Env({{kAttributionTokenVariable, kGoodToken}}));
    EXPECT_EQ(s.adMediationSdkKey.Reveal(), kGoodKey);
    EXPECT_EQ(s.attributionAppToken.Reveal(), kGoodToken);
    EXPECT_TRUE(log.Lines().empty());

    // Cut off in the middle, so it does not parse. Neither setting is taken from it, and the log,
    // empty until now, gains exactly one line.
    WriteConfig("{\"adMediationSdkKey\": ");
    s = ReadServiceSettings(dir_, Env({}));
    EXPECT_FALSE(s.adMediationSdkKey.IsSet());
    EXPECT_FALSE(s.attributionAppToken.IsSet());
    EXPECT_EQ(log.Lines().size(), 1u);

    s = ReadServiceSettings({}, Env({}));
    EXPECT_FALSE(s.adMediationSdkKey.IsSet()) << "no data directory, no file";
}

TEST_F(ServiceFilesTest, AKeyGivenTwiceInTheConfigFileIsIgnoredNotGuessed) {
    // Written as raw text, since a JSON object in memory holds each name once and could not
    // produce the duplicate. Both keys have 86 permitted characters, so validity cannot settle
    // which one to take.
    WriteConfig("{\"adMediationSdkKey\": \"" + kGoodKey + "\", \"adMediationSdkKey\": \"" + std::string(86, 'b') +
                "\", \"attributionAppToken\": \"" + kGoodToken + "\"}");
    const ServiceSettings s = ReadServiceSettings(dir_, Env({}));
    EXPECT_FALSE(s.adMediationSdkKey.IsSet());
    EXPECT_EQ(s.attributionAppToken.Reveal(), kGoodToken) << "the other setting stands";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find("adMediationSdkKey"), std::string::npos);
}

// The identifier the services know the player by: kept, never replaced without a word, and never
// overwritten when it cannot be read.
TEST_F(ServiceFilesTest, TheDeviceIdentifierIsKeptAndNeverReplacedSilently) {
    // The first call has no file to read and makes an identifier; the second must find the one
    // that was stored.
    const std::string first = DeviceIdentifier(dir_);
    EXPECT_EQ(DeviceIdentifier(dir_), first);
    EXPECT_TRUE(log.Lines().empty());

    std::ofstream(dir_ / kDeviceIdFile, std::ios::trunc) << "not an identifier";
    const std::string second = DeviceIdentifier(dir_);
    EXPECT_NE(second, first);
    ASSERT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    EXPECT_NE(log.Lines().back().message.find((dir_ / kDeviceIdFile).string()), std::string::npos);
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        // rfind with position 0 only looks at the start of the name, so this tests for a prefix
        // whatever follows it.
        kept = kept || entry.path().filename().string().rfind("device_id.corrupt-", 0) == 0;
    }
    EXPECT_TRUE(kept) << "the damaged identifier is kept aside";
    // The replacement was stored as well, so later calls agree on it.
    EXPECT_EQ(DeviceIdentifier(dir_), second);

    std::filesystem::remove(dir_ / kDeviceIdFile);
    // A directory that is not empty takes the file's place, so reading fails without the content
    // being damaged. The caller still gets an identifier of 32 characters, a second error is
    // logged, and what is there is neither moved aside nor overwritten.
    std::filesystem::create_directories(dir_ / kDeviceIdFile / "inside");  // cannot be read as a file
    EXPECT_EQ(DeviceIdentifier(dir_).size(), 32u);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 2);
    EXPECT_TRUE(std::filesystem::exists(dir_ / kDeviceIdFile / "inside")) << "left as it is";
}

// The whole start with the local clients, from settings to the record on disk: neither the key
// nor the token shows up in any log line or any file the game writes.
TEST_F(ServiceFilesTest, NoKeyOrTokenInAnyLogLineOrFile) {
    // The key comes from the file and the token from the environment, so secrets from both sources
    // pass through the search below.
    WriteConfig(nlohmann::json{{"adMediationSdkKey", kGoodKey}}.dump());
    const ServiceSettings settings = ReadServiceSettings(dir_, Env({{kAttributionTokenVariable, kGoodToken}}));
    {
        // Engine and clients live only in this block, so anything they write on their way out is
        // on disk before the files are searched.
        Engine engine;
        const LocalServiceClients clients = MakeLocalServiceClients(dir_);
        auto* ads = engine.CreateObject("AdMediationHandler")->AddComponent<AdMediationHandler>();
        ads->client = clients.adMediation;
        ads->sdkKey = settings.adMediationSdkKey;
        ads->userId = DeviceIdentifier(dir_);
        // Turned on so that the search for secrets covers the more talkative setting too.
        ads->verboseLogging = true;
        auto* attribution = engine.CreateObject("AttributionHandler")->AddComponent<AttributionHandler>();
        attribution->client = clients.attribution;
        attribution->attributionAppToken = settings.attributionAppToken;
        engine.CreateObject("SocialHandler")->AddComponent<SocialHandler>()->client = clients.social;
        engine.CreateObject("InitSdks")->AddComponent<InitSdks>();
        engine.RunFrames(2);
        EXPECT_NE(engine.Find("AttributionSdk"), nullptr) << "the local service reports ready at once";
    }
    const std::string files = WrittenFiles();
    EXPECT_EQ(files.find(kGoodKey), std::string::npos);
    EXPECT_EQ(files.find(kGoodToken), std::string::npos);
    for (const LogLine& line : log.Lines()) {
        EXPECT_EQ(line.message.find(kGoodKey), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(kGoodToken), std::string::npos) << line.message;
    }

    // The record: one JSON object a line, in call order, the secrets as fingerprints.
    std::ifstream record(dir_ / "services.jsonl");
    std::vector<nlohmann::json> lines;
    // parse() throws on a line that is not complete JSON, so a broken record fails the test here.
    for (std::string line; std::getline(record, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> order;
    for (const auto& l : lines) order.push_back(l["service"].get<std::string>() + "." + l["call"].get<std::string>());
    // Attribution comes before the social service here, unlike in the tests with fakes, because
    // the local ad client sends its notice during Initialise and the callback runs at once.
    const std::vector<std::string> expected = {"adMediation.SubscribeInitialised",
                                               "adMediation.SetSdkKey",
                                               "adMediation.SetUserId",
                                               "adMediation.SetVerboseLogging",
                                               "adMediation.Initialise",
                                               "adMediation.Initialised",
                                               "attribution.AttachSdkComponent",
                                               "attribution.Start",
                                               "social.Initialise",
                                               "social.ActivateApp"};
    EXPECT_EQ(order, expected);
    // The indexes follow the order just checked: 1 is SetSdkKey, 7 the attribution start, 2
    // SetUserId.
    EXPECT_EQ(lines[1]["sdkKey"], SecretSetting(kGoodKey).Fingerprint());
    EXPECT_EQ(lines[7]["appToken"], SecretSetting(kGoodToken).Fingerprint());
    EXPECT_EQ(lines[2]["userId"], DeviceIdentifier(dir_)) << "the device keeps its identifier";
}

}  // namespace
}  // namespace ww
