#pragma once

#include <QJsonValue>
#include <QProcess>
#include <QString>

namespace pontelo::test {

// Headless Chromium driven through chromedriver's WebDriver protocol, on 127.0.0.1, with a window
// of the given size. failure() says why it could not start; everything else raises nothing and
// returns empty values on a failed command, which the test's checks then catch.
class WebDriver final {
public:
  WebDriver(int width, int height);
  ~WebDriver();
  WebDriver(const WebDriver &) = delete;
  WebDriver &operator=(const WebDriver &) = delete;

  const QString &failure() const { return failure_; }
  void open(const QString &url);
  void type(const QString &cssSelector, const QString &text);
  void click(const QString &cssSelector);
  // Whether an element matches within ten seconds: a form's submission is not always waited for.
  bool waitFor(const QString &cssSelector);
  // The value the script returns.
  QJsonValue run(const QString &script);
  QByteArray screenshotPng();
  // For the site open now, as if it had set it.
  void addCookie(const QString &name, const QString &value);
  // The page as Chromium prints it on A4 paper, as a PDF.
  QByteArray printA4Pdf();

private:
  QJsonValue command(const QByteArray &method, const QString &path, const QJsonValue &body);
  QString element(const QString &cssSelector);

  QProcess driver_;
  QString base_;
  QString session_;
  QString failure_;
};

} // namespace pontelo::test
