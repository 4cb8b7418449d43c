// The native side's messages: reading every shape that may arrive, and what each message
// type does once read.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/services/quix_message.h"
#include "game/services/quix_receive.h"
#include "game/services/quix_sdk_manager.h"
#include "services_fixture.h"

namespace game {
namespace {

using testing::ServicesFixture;

// One text and what the parser should make of it. Refused rows carry 0 and an empty msg as
// fillers, which are not compared.
struct MessageCase {
  std::string text;
  bool accepted;
  int type;
  std::string msg;
  bool noted;  // a reason is reported even though the message is used
};

TEST(QuixMessageTest, ReadsOrRefusesEveryShape) {
  // The brackets are balanced, so this is well-formed JSON 5000 levels deep. It has to be refused
  // in the ordinary way and not exhaust the stack.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // A type may be a whole number, also written 7.0, or text made of the digits alone; " 7", "7a"
  // and values beyond an int are refused. An object as msg is kept as its JSON text, while a
  // number or an array becomes empty with a note. The NUL row gives its length of 25 because the
  // object takes 20 bytes: built without a length, the string would end at the NUL and be
  // accepted.
  const MessageCase cases[] = {
      {R"({"type":7,"msg":"1"})", true, 7, "1", false},
      {R"({"type":"14","msg":"{}"})", true, 14, "{}", false},
      {R"({"type":7.0,"msg":"0"})", true, 7, "0", false},
      {R"({"type":2})", true, 2, "", false},
      {R"({"type":9,"msg":null})", true, 9, "", false},
      {R"({"type":14,"msg":{"adType":4}})", true, 14, R"({"adType":4})", false},
      {R"({"type":7,"msg":1})", true, 7, "", true},
      {R"({"type":7,"msg":["1"]})", true, 7, "", true},
      {R"({"type":7.5,"msg":"1"})", false, 0, "", false},
      {R"({"type":true,"msg":"1"})", false, 0, "", false},
      {R"({"type":" 7","msg":"1"})", false, 0, "", false},
      {R"({"type":"7a","msg":"1"})", false, 0, "", false},
      {R"({"type":"","msg":"1"})", false, 0, "", false},
      {R"({"type":99999999999,"msg":"1"})", false, 0, "", false},
      {R"({"type":null})", false, 0, "", false},
      {R"({"msg":"1"})", false, 0, "", false},
      {R"([7,"1"])", false, 0, "", false},
      {R"("7")", false, 0, "", false},
      {"not json", false, 0, "", false},
      {"", false, 0, "", false},
      {R"({"type":7,"msg":"1")", false, 0, "", false},
      {"{\"type\":7,\"msg\":\"\xff\"}", false, 0, "", false},
      {std::string("{\"type\":7,\"msg\":\"1\"}\0junk", 25), false, 0, "", false},
      {R"({"type":7,"msg":")" + std::string(kMaxQuixMessageBytes, 'x') + R"("})", false, 0, "", false},
      {deep, false, 0, "", false},
  };
  for (const auto& c : cases) {
    // Shortened because the nested and the oversized texts would flood the output of a failure.
    SCOPED_TRACE(c.text.substr(0, 60));
    std::string why;
    auto m = ParseQuixMessage(c.text, &why);
    // Stops before m is dereferenced when the parser refused a text that should pass.
    ASSERT_EQ(m.has_value(), c.accepted) << why;
    if (!c.accepted) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(m->type, c.type);
    EXPECT_EQ(m->msg, c.msg);
    // The reason string is new in each pass, so text in it after an accepted message can only be
    // the note about an unusable msg.
    EXPECT_EQ(!why.empty(), c.noted) << why;
  }
}

TEST(QuixMessageTest, AdStatusKeysAreOptionalAndNumbersMayBeText) {
  std::string why;
  AdParams p = ParseAdParams(R"({"adCode":"c1","adSource":"3","adType":4,"adStatus":"509","error":"late"})", &why);
  EXPECT_EQ(why, "");
  // The input has no such key, so this value comes from the defaults.
  EXPECT_EQ(p.platform, "android");
  EXPECT_EQ(p.adCode, "c1");
  EXPECT_EQ(p.adSource, 3);
  EXPECT_EQ(p.adType, 4);
  EXPECT_EQ(p.adStatus, 509);
  // The "error" key ends up in msg, a field with a different name.
  EXPECT_EQ(p.msg, "late");

  p = ParseAdParams("{}", &why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(p.adType, 0);

  // Wrong kinds keep the default and are reported; the rest is still read.
  p = ParseAdParams(R"({"adType":true,"adStatus":"4.0","adCode":7,"adSource":2})", &why);
  EXPECT_EQ(p.adType, 0);
  // Text has to be a plain integer here: "509" was read above, but "4.0" is not.
  EXPECT_EQ(p.adStatus, 0);
  EXPECT_EQ(p.adCode, "");
  EXPECT_EQ(p.adSource, 2);
  // One string collects the complaints about all three fields, so a later one must not overwrite
  // an earlier one.
  EXPECT_NE(why.find("adType"), std::string::npos);
  EXPECT_NE(why.find("adStatus"), std::string::npos);
  EXPECT_NE(why.find("adCode"), std::string::npos);

  // An array is valid JSON but has no keys to read. The caller gets the defaults and a reason, not
  // a failure value.
  p = ParseAdParams("[1,2]", &why);
  EXPECT_EQ(p.adType, 0);
  EXPECT_FALSE(why.empty());
}

// Records which adapter handler ran, with its argument.
struct Recorder {
  std::vector<std::string> calls;
  // The handlers keep a pointer to this recorder, so no message may be delivered once it is gone.
  // Each call is noted as a label with its argument, such as "reward:1" or "banner:506", or as the
  // bare label for handlers without one.
  void Install(QuixSDKInterface& a) {
    auto code = [this](const char* name) {
      // Copying the name pointer is enough, because the labels are string literals and live as
      // long as the program.
      return [this, name](const std::string& c) { calls.push_back(std::string(name) + ":" + c); };
    };
    auto ad = [this](const char* name) {
      return [this, name](const AdParams& p) { calls.push_back(std::string(name) + ":" + std::to_string(p.adStatus)); };
    };
    auto plain = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
    a.OnRewardVideo = code("reward");
    a.OnIntersClose = code("intersClose");
    a.OnSplashResult = ad("splash");
    a.OnBannerResult = ad("banner");
    a.OnIntersResult = ad("inters");
    a.OnVideoResult = ad("video");
    a.OnNativeResult = ad("native");
    a.OnInitSDKSuccessful = plain("initOk");
    a.OnInitSDKFail = plain("initFail");
    a.OnLoginSuccess = plain("login");
    a.OnLoginFail = plain("loginFail");
    a.OnLoginOut = plain("logout");
  }
};

TEST(QuixReceiveTest, EachMessageTypeReachesItsHandler) {
  struct Case {
    std::string message;
    std::vector<std::string> calls;
    bool loginAfter;
  };
  // Builds a type 14 message whose msg is escaped JSON text. For 1 and "504" the inner text reads
  // {"adType":1,"adStatus":504}. The status is pasted in as it stands, so a caller can also pass
  // it with quotes.
  auto status = [](int adType, const char* status) {
    return R"({"type":14,"msg":"{\"adType\":)" + std::to_string(adType) + R"(,\"adStatus\":)" + status + R"(}"})";
  };
  // Type 7 reaches both the reward and the interstitial-close handler, whatever its code, and each
  // has to pick out its own codes. In the banner row the escaped quotes make the status arrive as
  // the text "506", which is read as a number. Unused types and an unreadable msg run no handler.
  const Case cases[] = {
      {R"({"type":0,"msg":""})", {"initOk"}, false},
      {R"({"type":1})", {"initFail"}, false},
      {R"({"type":2,"msg":""})", {"login"}, true},
      {R"({"type":3})", {"loginFail"}, false},
      {R"({"type":"7","msg":"1"})", {"reward:1", "intersClose:1"}, false},
      {R"({"type":7,"msg":"106"})", {"reward:106", "intersClose:106"}, false},
      {R"({"type":9})", {"logout"}, false},
      {status(1, "504"), {"splash:504"}, false},
      {status(2, "\\\"506\\\""), {"banner:506"}, false},
      {status(3, "507"), {"inters:507"}, false},
      {status(4, "509"), {"video:509"}, false},
      {status(5, "503"), {"native:503"}, false},
      {status(6, "503"), {}, false},  // float icon: not used
      {R"({"type":14,"msg":"not json"})", {}, false},
      {R"({"type":14,"msg":{"adType":"2","adStatus":507}})", {"banner:507"}, false},
      {R"({"type":4,"msg":"1"})", {}, false},  // a type the game does not use
      {R"({"type":-1})", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new fixture per row keeps the login set by the type 2 row from showing in the rows after
    // it.
    ServicesFixture g;
    engine::LogCapture quiet;
    QuixSDKManager* sdk = QuixSDKManager::Instance();
    Recorder rec;
    rec.Install(sdk->adapter());
    g.world->Find("QuixReceive")->GetComponent<QuixReceive>()->recieveMessageFromAndroid(c.message);
    EXPECT_EQ(rec.calls, c.calls);
    EXPECT_EQ(sdk->IsLogin, c.loginAfter);
  }
}

TEST(QuixReceiveTest, LogoutClearsTheLogin) {
  ServicesFixture g;
  engine::LogCapture quiet;
  QuixSDKManager* sdk = QuixSDKManager::Instance();
  auto* receive = g.world->Find("QuixReceive")->GetComponent<QuixReceive>();
  receive->recieveMessageFromAndroid(R"({"type":2})");
  // Without this, the check after the logout would also pass if the login had not been set at all.
  ASSERT_TRUE(sdk->IsLogin);
  receive->recieveMessageFromAndroid(R"({"type":9})");
  EXPECT_FALSE(sdk->IsLogin);
}

// A native side that sends whatever it is told to, through the same seam.
class ScriptedHost : public engine::ServicesHost {
 public:
  using ServicesHost::ServicesHost;
  // Requests and queries succeed every time, so what the game does depends on the incoming
  // messages alone.
  bool Request(int, const std::string&) override { return true; }
  std::optional<bool> Query(std::string_view) override { return true; }
  engine::NetworkReachability internetReachability() const override {
    return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  // Opens the base class's Deliver to the test, so scripted text takes the same way in as a real
  // host's messages.
  void Send(std::string text) { Deliver(std::move(text)); }
};

TEST(QuixReceiveTest, MalformedNativeMessagesAreLoggedAndDroppedAndLaterOnesStillArrive) {
  testing::GameFixture g;
  // Installed before the facade is first asked for. The cast holds because the reference returned
  // is to the host just handed over.
  auto& host = static_cast<ScriptedHost&>(
      engine::InstallServicesHost(*g.world, std::make_unique<ScriptedHost>(g.world->mainThread())));
  engine::LogCapture log;
  QuixSDKManager* sdk = QuixSDKManager::Instance();
  Recorder rec;
  rec.Install(sdk->adapter());
  for (const char* junk : {"", "{", "null", "[]", R"({"type":"x"})", R"({"type":{}})", "\x01\x02\xfe"}) host.Send(junk);
  host.Send(R"({"type":7,"msg":"1"})");
  // Messages sent through the host arrive with the next frame, so all eight are handled here in
  // the order sent.
  g.Frames(1);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"reward:1", "intersClose:1"}));
  int dropped = 0;
  for (const auto& line : log.lines())
    dropped += line.text.find("[QuixReceive] native message dropped") != std::string::npos;
  // Seven junk texts make seven log lines, which shows that each was reported once and the good
  // message was not.
  EXPECT_EQ(dropped, 7);
}

}  // namespace
}  // namespace game
