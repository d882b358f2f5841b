// Who may ask, from where, and for what: before a request is answered, and before it is loaded.
#include "contract/web/web_man.h"
#include <syslog.h>
#include <vector>

namespace {

using ::testing::HasSubstr;

TEST_F(WebManTest, LetsAUserWithAnAccountPass) {
  const CgiAnswer answer = Authorize(RequestOf({}));
  EXPECT_EQ(answer.status, 1);
  EXPECT_EQ(answer.output, "");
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

} // namespace
