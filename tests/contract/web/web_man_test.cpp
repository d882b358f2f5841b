#include "accounts/accounts.h"
#include "contract/web/cgi_process.h"
#include "support/device_root.h"
#include "vexo/web.h"
#include <cstring>
#include <gmock/gmock.h>
#include <json/json.h>
#include <syslog.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class WebManTest : public DeviceRootTest {
protected:
  void SetUp() override {
    DeviceRootTest::SetUp();
    vexo::accounts::Account account;
    account.name = "alice";
    vexo::accounts::AddAccount(account);
  }

  static CgiRequest RequestOf(std::map<std::string, std::string> environment) {
    environment.try_emplace("REMOTE_USER", "alice");
    environment.try_emplace("HTTP_HOST", "music.local:8080");
    environment.try_emplace("REQUEST_METHOD", "GET");
    return {environment, ""};
  }

  static CgiRequest Post(const std::string &type, const std::string &body,
                         const std::string &query = "") {
    CgiRequest request = RequestOf({{"REQUEST_METHOD", "POST"},
                                    {"CONTENT_TYPE", type},
                                    {"CONTENT_LENGTH", std::to_string(body.size())},
                                    {"QUERY_STRING", query}});
    request.body = body;
    return request;
  }

  /// The exit status is 1 when the request is authorized.
  static CgiAnswer Authorize(const CgiRequest &request) {
    return RunCgi(request, [] { return WebMan().IsAuthorized() ? 1 : 0; });
  }

  /// What In() finds under "a" and "b" once the request is loaded: "loaded a=... b=...".
  static std::string Loaded(const CgiRequest &request) {
    return RunCgi(request,
                  [] {
                    WebMan web;
                    const bool loaded = web.LoadIn();
                    printf("%s a=%s b=%s", loaded ? "loaded" : "refused", web.In("a", "none"),
                           web.In("b", "none"));
                    return 0;
                  })
        .output;
  }
};

constexpr const char *kUrlEncoded = "application/x-www-form-urlencoded";
constexpr const char *kNothing = "refused a=none b=none";

TEST_F(WebManTest, LetsAUserWithAnAccountPass) {
  const CgiAnswer answer = Authorize(RequestOf({}));
  EXPECT_EQ(answer.status, 1);
  EXPECT_EQ(answer.output, "");
}

void ExpectRefusal(const CgiAnswer &answer, const std::string &status) {
  EXPECT_EQ(answer.status, 0);
  EXPECT_THAT(answer.Headers(), HasSubstr("Status: " + status + " "));
  EXPECT_THAT(answer.Body(), MatchesRegex("\\{[^\n]*\\}\n"));
  Json::Value body;
  EXPECT_TRUE(Json::Reader().parse(answer.Body(), body));
  EXPECT_FALSE(body["success"].asBool());
}

TEST_F(WebManTest, RefusesARequestWithoutAUser) {
  CgiRequest request = RequestOf({});
  request.environment.erase("REMOTE_USER");
  ExpectRefusal(Authorize(request), "401");
  ExpectRefusal(Authorize(RequestOf({{"REMOTE_USER", ""}})), "401");
}

TEST_F(WebManTest, RefusesAUserWithoutAnAccount) {
  for (const char *user : {"bob", "Alice", "alice ", "../alice", "alice\tbob"}) {
    ExpectRefusal(Authorize(RequestOf({{"REMOTE_USER", user}})), "403");
  }
}

TEST_F(WebManTest, TakesNoUserFromAnywhereElse) {
  CgiRequest request = RequestOf({{"HTTP_REMOTE_USER", "alice"},
                                  {"HTTP_AUTHORIZATION", "Basic YWxpY2U6YQ=="},
                                  {"HTTP_COOKIE", "user=alice"},
                                  {"QUERY_STRING", "user=alice&REMOTE_USER=alice"}});
  request.environment.erase("REMOTE_USER");
  ExpectRefusal(Authorize(request), "401");
}

TEST_F(WebManTest, RefusesARequestThatABrowserSaysComesFromAnotherSite) {
  ExpectRefusal(Authorize(RequestOf({{"HTTP_SEC_FETCH_SITE", "cross-site"}})), "403");
  ExpectRefusal(Authorize(RequestOf({{"HTTP_SEC_FETCH_SITE", "Cross-Site"}})), "403");
  ExpectRefusal(Authorize(RequestOf({{"HTTP_ORIGIN", "http://evil.example"}})), "403");
  ExpectRefusal(Authorize(RequestOf({{"HTTP_ORIGIN", "null"}})), "403");
  ExpectRefusal(Authorize(RequestOf({{"HTTP_ORIGIN", ""}})), "403");
  ExpectRefusal(Authorize(RequestOf({{"HTTP_SEC_FETCH_SITE", "same-origin"},
                                     {"HTTP_ORIGIN", "http://music.local"}})),
                "403");
}

TEST_F(WebManTest, LetsARequestFromItsOwnPagesPass) {
  for (const char *site : {"same-origin", "same-site", "none"}) {
    EXPECT_EQ(Authorize(RequestOf({{"HTTP_SEC_FETCH_SITE", site}})).status, 1) << site;
  }
  EXPECT_EQ(Authorize(RequestOf({{"HTTP_ORIGIN", "http://music.local:8080"}})).status, 1);
}

/// The same request by link and by form.
std::vector<CgiRequest> Asking(const std::string &query,
                               std::map<std::string, std::string> environment) {
  std::vector<CgiRequest> requests;
  for (const char *method : {"GET", "POST"}) {
    environment["REQUEST_METHOD"] = method;
    environment["QUERY_STRING"] = query;
    environment.try_emplace("HTTP_HOST", "music.local:8080");
    requests.push_back({environment, ""});
  }
  return requests;
}

/// Loads the request; the exit status is 1 when "a" is then there.
CgiAnswer Load(const CgiRequest &request) {
  return RunCgi(request, [] {
    WebMan web;
    const bool loaded = web.LoadIn();
    return loaded && web.In("a", nullptr) != nullptr ? 1 : 0;
  });
}

using Variables = std::map<std::string, std::string>;

const Variables kForeign[] = {
    {{"HTTP_SEC_FETCH_SITE", "same-site"}},
    {{"HTTP_SEC_FETCH_SITE", "cross-site"}},
    {{"HTTP_SEC_FETCH_SITE", "unheard-of"}},
    {{"HTTP_SEC_FETCH_SITE", ""}},
    {{"HTTP_ORIGIN", "http://music.local"}},
    {{"HTTP_ORIGIN", "null"}},
    {{"HTTP_REFERER", "http://evil.example/page"}},
    {{"HTTP_REFERER", "http://music.local/page"}},
    {{"HTTP_REFERER", "http://music.local:8080@evil.example/page"}},
    {{"HTTP_REFERER", "http://evil.example/?http://music.local:8080/"}},
    {{"HTTP_REFERER", "about:blank"}},
    {{"HTTP_REFERER", ""}},
    {{"HTTP_SEC_FETCH_SITE", "same-origin"}, {"HTTP_REFERER", "http://evil.example/"}},
    {{"HTTP_REFERER", "http://evil.example/"}, {"HTTP_X_FORWARDED_HOST", "evil.example"}},
};

TEST_F(WebManTest, ChangesNothingForAPageOfAnotherOrigin) {
  for (const Variables &foreign : kForeign) {
    for (const CgiRequest &request : Asking("action=add&a=1", foreign)) {
      ExpectRefusal(Load(request), "403");
    }
  }
}

TEST_F(WebManTest, TakesAnActionThatItDoesNotKnowAsAChange) {
  for (const CgiRequest &request :
       Asking("action=new&a=1", {{"HTTP_SEC_FETCH_SITE", "same-site"}})) {
    ExpectRefusal(Load(request), "403");
  }
}

TEST_F(WebManTest, ReadsForALinkOfAnotherOrigin) {
  for (const Variables &link : {Variables{{"HTTP_SEC_FETCH_SITE", "same-site"}},
                                Variables{{"HTTP_REFERER", "http://evil.example/page"}}}) {
    for (const char *query : {"action=checkempty&a=1", "action=download&a=1", "a=1"}) {
      for (const CgiRequest &request : Asking(query, link)) {
        EXPECT_EQ(Load(request).status, 1) << query;
      }
    }
  }
}

TEST_F(WebManTest, ChangesForItsOwnPagesAndForClientsThatAreNoBrowsers) {
  for (const Variables &own : {Variables{}, Variables{{"HTTP_SEC_FETCH_SITE", "same-origin"}},
                               Variables{{"HTTP_SEC_FETCH_SITE", "none"}},
                               Variables{{"HTTP_ORIGIN", "http://music.local:8080"}},
                               Variables{{"HTTP_REFERER", "http://music.local:8080/page?a=b"}},
                               // Behind a proxy that takes off TLS and hands on Host.
                               Variables{{"HTTP_HOST", "music.example"},
                                         {"HTTP_ORIGIN", "https://music.example"},
                                         {"HTTP_REFERER", "https://music.example/page"}},
                               Variables{{"HTTP_HOST", "music.example:8443"},
                                         {"HTTP_ORIGIN", "https://music.example:8443"}}}) {
    for (const CgiRequest &request : Asking("action=add&a=1", own)) {
      EXPECT_EQ(Load(request).status, 1);
    }
  }
}

TEST_F(WebManTest, SaysInTheLogWhatABrowserToldOfAnotherOrigin) {
  ::testing::internal::CaptureStderr();
  RunCgi(Asking("action=add", {{"HTTP_REFERER", "http://evil.example/"}}).front(), [] {
    openlog("test", LOG_PERROR, LOG_USER);
    return WebMan().LoadIn() ? 1 : 0;
  });
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("HTTP_HOST=music.local:8080 HTTP_REFERER=http://evil.example/"));
}

TEST_F(WebManTest, ChangesNothingForHead) {
  const CgiAnswer answer =
      Load(RequestOf({{"REQUEST_METHOD", "HEAD"}, {"QUERY_STRING", "action=add&a=1"}}));
  EXPECT_EQ(answer.status, 0);
  EXPECT_THAT(answer.Headers(), HasSubstr("Status: 405 "));
  EXPECT_THAT(answer.Headers(), HasSubstr("Allow: GET, POST\r\n"));
  EXPECT_EQ(answer.Body(), "");
}

TEST_F(WebManTest, ReadsForHead) {
  EXPECT_EQ(
      Load(RequestOf({{"REQUEST_METHOD", "HEAD"}, {"QUERY_STRING", "action=download&a=1"}})).status,
      1);
}

TEST_F(WebManTest, LetsTheMethodsPassThatItKnows) {
  for (const char *method : {"GET", "HEAD", "POST"}) {
    EXPECT_EQ(Authorize(RequestOf({{"REQUEST_METHOD", method}})).status, 1) << method;
  }
}

TEST_F(WebManTest, RefusesEveryOtherMethod) {
  for (const char *method : {"PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "get", "GETX", ""}) {
    const CgiAnswer answer = Authorize(RequestOf({{"REQUEST_METHOD", method}}));
    ExpectRefusal(answer, "405");
    EXPECT_THAT(answer.Headers(), HasSubstr("Allow: GET, HEAD, POST\r\n")) << method;
  }
}

TEST_F(WebManTest, AsksWhoItIsBeforeAnythingElse) {
  ExpectRefusal(
      Authorize(RequestOf(
          {{"REMOTE_USER", ""}, {"REQUEST_METHOD", "PUT"}, {"HTTP_SEC_FETCH_SITE", "cross-site"}})),
      "401");
}

TEST_F(WebManTest, RefusesEveryoneWhileTheAccountsCannotBeRead) {
  WriteBytes(vexo::system::kAccountsFile, "garbage");
  ExpectRefusal(Authorize(RequestOf({})), "500");
}

TEST_F(WebManTest, NamesTheLoginUserAndThePreferenceFolder) {
  const CgiAnswer answer = RunCgi(RequestOf({}), [] {
    WebMan web;
    const bool authorized = web.IsAuthorized();
    printf("%s %s", web.GetLoginUserName().c_str(), web.GetPreferenceDir().c_str());
    return authorized ? 1 : 0;
  });
  EXPECT_EQ(answer.output, "alice " + std::string(vexo::system::kPreferences) + "/alice");
}

TEST_F(WebManTest, NamesNobodyWithoutAUser) {
  const CgiAnswer answer = RunCgi(RequestOf({{"REMOTE_USER", "bob"}}), [] {
    WebMan web;
    web.IsAuthorized();
    return web.GetLoginUserName().empty() && web.GetPreferenceDir().empty() ? 1 : 0;
  });
  EXPECT_EQ(answer.status, 1);
}

TEST_F(WebManTest, LoadsTheQueryString) {
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&b=%C3%A9"}})), "loaded a=1 b=\u00E9");
}

TEST_F(WebManTest, LoadsNothingFromARequestWithoutParameters) {
  EXPECT_EQ(Loaded(RequestOf({})), "loaded a=none b=none");
}

TEST_F(WebManTest, LoadsAUrlEncodedBody) {
  EXPECT_EQ(Loaded(Post(kUrlEncoded, "a=1&b=2")), "loaded a=1 b=2");
  EXPECT_EQ(Loaded(Post("Application/X-WWW-Form-URLEncoded; charset=UTF-8", "a=1&b=2")),
            "loaded a=1 b=2");
}

constexpr const char *kMultipartBody =
    "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
    "--x\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n--x--\r\n";

TEST_F(WebManTest, LoadsAMultipartBody) {
  EXPECT_EQ(Loaded(Post("multipart/form-data; boundary=x", kMultipartBody)), "loaded a=1 b=2");
  EXPECT_EQ(Loaded(Post("Multipart/Form-Data; charset=UTF-8; Boundary=\"x\"", kMultipartBody)),
            "loaded a=1 b=2");
}

TEST_F(WebManTest, RefusesAMultipartBodyWithoutAUsableBoundary) {
  for (const std::string &type :
       {std::string("multipart/form-data"), std::string("multipart/form-data; boundary="),
        std::string("multipart/form-data; boundary=\"x"),
        std::string("multipart/form-data; boundary"),
        "multipart/form-data; boundary=" + std::string(71, 'x')}) {
    EXPECT_EQ(Loaded(Post(type, kMultipartBody)), kNothing) << type;
  }
}

TEST_F(WebManTest, TakesTheFirstValueOfAName) {
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&a=2"}})), "loaded a=1 b=none");
}

TEST_F(WebManTest, TakesTheBodyBeforeTheQuery) {
  EXPECT_EQ(Loaded(Post(kUrlEncoded, "a=body&a=second", "a=query&b=query")),
            "loaded a=body b=query");
}

TEST_F(WebManTest, TakesAnEmptyValueAsAValue) {
  EXPECT_EQ(Loaded(Post(kUrlEncoded, "a=", "a=query")), "loaded a= b=none");
}

TEST_F(WebManTest, LeavesBodiesOfOtherTypes) {
  EXPECT_EQ(Loaded(Post("application/json", "{\"a\":1}", "b=query")), "loaded a=none b=query");
  EXPECT_EQ(Loaded(Post("", "a=1", "b=query")), "loaded a=none b=query");
}

TEST_F(WebManTest, LeavesTheBodyOfARequestThatIsNoPost) {
  CgiRequest request = Post(kUrlEncoded, "a=1", "b=query");
  request.environment["REQUEST_METHOD"] = "GET";
  EXPECT_EQ(Loaded(request), "loaded a=none b=query");
}

TEST_F(WebManTest, LoadsNothingOfABodyThatWasCutShort) {
  CgiRequest request = Post(kUrlEncoded, "a=1&b=2", "a=query");
  request.environment["CONTENT_LENGTH"] = "8";
  EXPECT_EQ(Loaded(request), kNothing);
}

TEST_F(WebManTest, ReadsNoMoreThanTheLengthSays) {
  CgiRequest request = Post(kUrlEncoded, "a=1&b=2");
  request.environment["CONTENT_LENGTH"] = "3";
  EXPECT_EQ(Loaded(request), "loaded a=1 b=none");
}

TEST_F(WebManTest, LoadsNothingWithALengthThatIsNone) {
  for (const char *length : {"abc", "-1", "7 ", "0x7", "7.0", "67108865", "99999999999999999999"}) {
    CgiRequest request = Post(kUrlEncoded, "a=1&b=2", "a=query");
    request.environment["CONTENT_LENGTH"] = length;
    EXPECT_EQ(Loaded(request), kNothing) << length;
  }
}

TEST_F(WebManTest, LoadsNothingOfABodyInChunksWithoutALength) {
  CgiRequest request = Post(kUrlEncoded, "a=1", "b=query");
  request.environment.erase("CONTENT_LENGTH");
  request.environment["HTTP_TRANSFER_ENCODING"] = "chunked";
  EXPECT_EQ(Loaded(request), kNothing);
}

TEST_F(WebManTest, TakesAPostWithoutALengthAsOneWithoutABody) {
  CgiRequest request = Post(kUrlEncoded, "a=1", "b=query");
  request.environment.erase("CONTENT_LENGTH");
  EXPECT_EQ(Loaded(request), "loaded a=none b=query");
}

TEST_F(WebManTest, LoadsABodyOf64MebibytesAndNotOneByteMore) {
  const std::string largest = "b=" + std::string((64 << 20) - 6, 'x') + "&a=1";
  const auto loaded_a = [](const std::string &body) {
    return RunCgi(Post(kUrlEncoded, body),
                  [] {
                    WebMan web;
                    return web.LoadIn() && std::strcmp(web.In("a", ""), "1") == 0 ? 1 : 0;
                  })
        .status;
  };
  EXPECT_EQ(loaded_a(largest), 1);
  EXPECT_EQ(loaded_a(largest + "1"), 0);
}

TEST_F(WebManTest, LoadsNothingWhenAParameterHoldsANulByte) {
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&b=x%00y"}})), kNothing);
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&c%00=2"}})), kNothing);
  EXPECT_EQ(Loaded(Post(kUrlEncoded, std::string("a=1&b=") + '\0')), kNothing);
  const std::string part = "--x\r\nContent-Disposition: form-data; name=a\r\n\r\n";
  EXPECT_EQ(Loaded(Post("multipart/form-data; boundary=x", part + '\0' + "\r\n--x--")), kNothing);
}

TEST_F(WebManTest, LoadsNothingWhenANameLeadsUpwards) {
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&name=../x"}})), kNothing);
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&name=x%2F%2e%2e%2fy"}})), kNothing);
  EXPECT_EQ(Loaded(Post(kUrlEncoded, "name=good&a=1", "name=..")), kNothing);
}

TEST_F(WebManTest, LoadsNothingWithANameThatIsEmpty) {
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&name="}})), kNothing);
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&name"}})), kNothing);
  EXPECT_EQ(Loaded(RequestOf({{"QUERY_STRING", "a=1&name=folder%2F"}})), kNothing);
}

TEST_F(WebManTest, SaysInTheLogWhyNothingIsLoaded) {
  ::testing::internal::CaptureStderr();
  RunCgi(RequestOf({{"QUERY_STRING", "name="}}), [] {
    openlog("test", LOG_PERROR, LOG_USER);
    return WebMan().LoadIn() ? 1 : 0;
  });
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("a request is not read: it has a NUL byte, or a name that is empty"));
}

TEST_F(WebManTest, FindsTwentyThousandIdsWhole) {
  std::string ids;
  for (int i = 0; i < 20000; ++i) {
    ids += "%22" + std::to_string(i) + "%22%2C";
  }
  const CgiAnswer answer = RunCgi(Post(kUrlEncoded, "id_info_list=" + ids), [] {
    WebMan web;
    web.LoadIn();
    printf("%zu", std::strlen(web.In("id_info_list", "")));
    return 0;
  });
  EXPECT_EQ(answer.output, "148890");
}

/// Loads a request to delete, once the user is known; the exit status is 1 when it may go on.
CgiAnswer Delete(const std::string &playlists) {
  return RunCgi(
      {{{"REMOTE_USER", "alice"}, {"QUERY_STRING", "action=delete&playlists=" + playlists}}, ""},
      [] {
        WebMan web;
        return web.IsAuthorized() && web.LoadIn() ? 1 : 0;
      });
}

class DeletedNames : public WebManTest {
protected:
  void SetUp() override {
    WebManTest::SetUp();
    const std::string folder = std::string(vexo::system::kPreferences) + "/alice/playlists";
    std::filesystem::create_directories(folder);
    for (const std::string &name : {std::string("a"), std::string("b"), std::string("a,b"),
                                    std::string("x,,y,"), std::string(250, 'l') + ","}) {
      WriteBytes(folder + "/" + name + ".m3u", "");
    }
  }
};

TEST_F(DeletedNames, AreRefusedWhereACommaMayBePartOfOne) {
  const std::string id = "musiclib_music_personal/playlist/";
  for (const std::string &list :
       std::vector<std::string>{id + "a,b", id + "b," + id + "a,b", id + "a,b," + id + "b",
                                id + "x,,y,", "any/a,b", id + std::string(250, 'l') + ","}) {
    const CgiAnswer answer = Delete(list);
    ExpectRefusal(answer, "409");
    EXPECT_THAT(answer.Body(), HasSubstr("name_with_comma")) << list;
  }
}

TEST_F(DeletedNames, AreTakenWhereNoNameHasTheComma) {
  const std::string id = "musiclib_music_personal/playlist/";
  for (const std::string &list : std::vector<std::string>{
           id + "a", id + "a," + id + "b", id + "b,c", id + "a,nonsense", std::string("a,b"),
           id + "x,,y", id + std::string(300, 'l') + ",b", "musiclib_music_shared/playlist/a,b",
           std::string(5000, '/') + std::string(5000, ',')}) {
    EXPECT_EQ(Delete(list).status, 1) << list;
  }
}

TEST_F(DeletedNames, AreNoNamesInAPersonalLibrary) {
  vexo::accounts::ChangeAccount(
      "alice", [](vexo::accounts::Account &account) { account.personal_library = true; });
  EXPECT_EQ(Delete("musiclib_music_personal/playlist/a,b").status, 1);
}

std::string Repeated(const char *text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) {
    repeated += text;
  }
  return repeated;
}

TEST_F(WebManTest, TakesAHundredThousandEntriesAndNotOneMore) {
  const std::string most = Repeated("7,", 99'999);
  for (const char *name : {"seq_list", "playlists", "smartPlaylists"}) {
    const std::string list = std::string("a=1&") + name + "=" + most;
    EXPECT_EQ(Load(Post(kUrlEncoded, list + "7")).status, 1) << name;
    ExpectRefusal(Load(Post(kUrlEncoded, list + "7,7")), "413");
  }
  EXPECT_EQ(Load(Post(kUrlEncoded, "a=1&id_info_list=[" + most + "7]")).status, 1);
  ExpectRefusal(Load(Post(kUrlEncoded, "a=1&id_info_list=[" + most + "7,7]")), "413");
}

TEST_F(WebManTest, GivesTheFallbackForWhatWasNotSent) {
  const CgiAnswer answer = RunCgi(RequestOf({{"QUERY_STRING", "a=1"}}), [] {
    WebMan web;
    const bool before = web.In("a", nullptr) == nullptr;
    web.LoadIn();
    return before && web.In("b", nullptr) == nullptr && web.In(nullptr, nullptr) == nullptr ? 1 : 0;
  });
  EXPECT_EQ(answer.status, 1);
}

TEST_F(WebManTest, KeepsItsTextsAsLongAsItLives) {
  const CgiAnswer answer = RunCgi(Post(kUrlEncoded, "a=1", "b=2"), [] {
    WebMan web;
    web.LoadIn();
    const char *const first = web.In("a", nullptr);
    const char *const second = web.In("b", nullptr);
    web.GetLoginUserName();
    return first == web.In("a", nullptr) && second == web.In("b", nullptr) ? 1 : 0;
  });
  EXPECT_EQ(answer.status, 1);
}

TEST_F(WebManTest, TakesABrowserWithoutANameForOneOfToday) {
  const CgiAnswer answer = RunCgi(RequestOf({}), [] {
    _tag_vexo_browser_info_ info{7, "x"};
    return WebMan().GetBrowserInfo(&info) == 0 && info.type == 0 && info.version[0] == '\0' &&
                   WebMan().GetBrowserInfo(nullptr) < 0
               ? 1
               : 0;
  });
  EXPECT_EQ(answer.status, 1);
}

TEST_F(WebManTest, CutsAVersionThatIsLongerThanItsField) {
  const CgiRequest request =
      RequestOf({{"HTTP_USER_AGENT", "MSIE 1111111111.2222222222.3333333333.4444444444"}});
  const CgiAnswer answer = RunCgi(request, [] {
    _tag_vexo_browser_info_ info{};
    return WebMan().GetBrowserInfo(&info) == 0 &&
                   std::string_view(info.version) == "1111111111.2222222222.333333333"
               ? 1
               : 0;
  });
  EXPECT_EQ(answer.status, 1);
}

} // namespace
