/*
 * Drives a browser for the tests by sending JSON commands over HTTP to a chromedriver process it
 * starts itself. The constructor starts the driver, waits until it answers and opens one session;
 * the other calls act on that session, and the destructor ends it before stopping the process.
 * Requests go through command(), which returns the "value" member of the answer, so a failed
 * command shows up as an undefined or unexpected value and not as an exception.
 */
#include "web_driver.h"

#include "http_probe.h"
#include "support/free_port.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace pontelo::test {
namespace {

// The key the WebDriver standard fixes for an element's reference in an answer; element() reads
// it.
const QString kElementKey = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");

} // namespace

WebDriver::WebDriver(int width, int height) {
  const int port = freeLoopbackPort();
  base_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
  driver_.start(QStringLiteral("chromedriver"), {QStringLiteral("--port=%1").arg(port)});
  if (!driver_.waitForStarted(10000)) {
    failure_ = QStringLiteral("chromedriver did not start: ") + driver_.errorString();
    return;
  }
  // The process has started before its HTTP server listens, so this polls up to 100 times, 100 ms
  // apart. If it never answers, the session request below fails and sets failure_.
  for (int i = 0; i < 100 && perform({base_ + "/status", {}, {}, {}, {}}).status != 200; ++i)
    QThread::msleep(100);
  const QJsonObject options{
      {"binary", "/usr/bin/chromium"},
      {"args", QJsonArray{"--headless=new", "--no-sandbox", "--disable-gpu",
                          "--disable-dev-shm-usage", "--no-proxy-server",
                          QStringLiteral("--window-size=%1,%2").arg(width).arg(height)}},
      // The window has a least width of its own; the page must see the phone's.
      {"mobileEmulation",
       QJsonObject{{"deviceMetrics",
                    QJsonObject{{"width", width}, {"height", height}, {"pixelRatio", 1}}}}}};
  const QJsonValue created = command(
      "POST", "/session",
      QJsonObject{{"capabilities",
                   QJsonObject{{"alwaysMatch", QJsonObject{{"goog:chromeOptions", options}}}}}});
  // An error answer has no sessionId, so the empty string marks the failure and the whole answer
  // goes into the message.
  session_ = created[u"sessionId"].toString();
  if (session_.isEmpty())
    failure_ = QStringLiteral("no browser session: ") +
               QString::fromUtf8(QJsonDocument(created.toObject()).toJson());
}

WebDriver::~WebDriver() {
  // The empty path addresses the session itself. It must be deleted while the driver still runs,
  // so that the browser is closed too.
  if (!session_.isEmpty())
    command("DELETE", QString(), QJsonValue());
  driver_.terminate();
  if (!driver_.waitForFinished(5000))
    driver_.kill();
  driver_.waitForFinished(5000);
}

QJsonValue WebDriver::command(const QByteArray &method, const QString &path,
                              const QJsonValue &body) {
  // "/session" creates one; every other path belongs to the session made.
  const QString url =
      base_ + (path == u"/session" ? path : QStringLiteral("/session/") + session_ + path);
  HttpCall call{url, {}, {"Content-Type: application/json"}, {}, method};
  // GET and DELETE go without a body.
  if (method == "POST")
    call.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
  const HttpResult result = perform(call);
  // A body that is not a JSON object gives an undefined value, which the callers' toString() and
  // toBool() turn into an empty string or false.
  return QJsonDocument::fromJson(result.body).object().value(u"value");
}

QString WebDriver::element(const QString &cssSelector) {
  return command("POST", "/element",
                 QJsonObject{{"using", "css selector"}, {"value", cssSelector}})[kElementKey]
      .toString();
}

void WebDriver::open(const QString &url) {
  command("POST", "/url", QJsonObject{{"url", url}});
}

void WebDriver::type(const QString &cssSelector, const QString &text) {
  command("POST", "/element/" + element(cssSelector) + "/value", QJsonObject{{"text", text}});
}

void WebDriver::click(const QString &cssSelector) {
  command("POST", "/element/" + element(cssSelector) + "/click", QJsonObject{});
}

bool WebDriver::waitFor(const QString &cssSelector) {
  // JSON encoding quotes and escapes the selector; dropping the array's brackets leaves a
  // JavaScript string literal. For example, a[name="x"] becomes "a[name=\"x\"]".
  const QString script =
      QStringLiteral("return document.querySelector(%1) !== null;")
          .arg(QString::fromUtf8(
                   QJsonDocument(QJsonArray{cssSelector}).toJson(QJsonDocument::Compact))
                   .mid(1)
                   .chopped(1));
  for (int i = 0; i < 100; ++i) {
    if (run(script).toBool())
      return true;
    QThread::msleep(100);
  }
  return false;
}

QJsonValue WebDriver::run(const QString &script) {
  // The script runs as a function body, so it must use return to give a value back.
  return command("POST", "/execute/sync", QJsonObject{{"script", script}, {"args", QJsonArray{}}});
}

QByteArray WebDriver::screenshotPng() {
  return QByteArray::fromBase64(command("GET", "/screenshot", QJsonValue()).toString().toLatin1());
}

void WebDriver::addCookie(const QString &name, const QString &value) {
  // The path "/" makes the cookie apply to every page of the site.
  command("POST", "/cookie",
          QJsonObject{{"cookie", QJsonObject{{"name", name}, {"value", value}, {"path", "/"}}}});
}

QByteArray WebDriver::printA4Pdf() {
  // In centimetres, the unit of the print command.
  const QJsonObject a4{{"width", 21.0}, {"height", 29.7}};
  return QByteArray::fromBase64(
      command("POST", "/print", QJsonObject{{"page", a4}, {"background", true}})
          .toString()
          .toLatin1());
}

} // namespace pontelo::test
