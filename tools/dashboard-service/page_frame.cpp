/*
 * Wraps a page's title and body in the complete HTML document, with the style sheet inline, and
 * returns it as UTF-8 bytes to match the declared charset.
 */
#include "page_frame.h"

namespace pontelo::service {
namespace {

// The grid fits as many columns of at least 300px as it can: three need 3 * 300 + 2 * 12 = 924px.
// The min-width:0 lets a card be narrower than its content, so a wide table scrolls inside
// .rolagem instead of stretching its column. Keep this text ASCII, as it is read as Latin-1 below.
const char *const kStyle = R"(
body{font-family:sans-serif;margin:0;padding:0 12px 24px;color:#1d2733;background:#f4f6f8}
header{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:center;gap:8px}
h1{font-size:1.3rem;margin:12px 0 4px}h2{font-size:1.05rem;margin:0 0 8px}
section{background:#fff;border-radius:8px;padding:12px;margin:12px 0;box-shadow:0 1px 2px #0002}
.grade{display:grid;gap:12px;grid-template-columns:repeat(auto-fit,minmax(300px,1fr))}
.grade section{margin:0;min-width:0}
.cartoes{display:flex;flex-wrap:wrap;gap:8px}
.cartao{flex:1 1 140px;background:#eef2f6;border-radius:6px;padding:8px}
.cartao b{display:block;font-size:1.15rem}
.aviso{background:#fde8e8;color:#8a1c1c;border-radius:6px;padding:8px;font-weight:bold}
.ok{color:#2b6b2b}
svg.grafico{width:100%;height:auto;font-size:13px}
.s0{fill:#2f6fb3}.s1{fill:#d9822b}.s2{fill:#7a4fb3}.zero{stroke:#555}
table{border-collapse:collapse;width:100%;font-size:.9rem}
td,th{padding:4px 6px;border-bottom:1px solid #dde;text-align:left}
td.v,th.v{text-align:right;white-space:nowrap}
.rolagem{overflow-x:auto}
form.entrada{max-width:360px;margin:40px auto;background:#fff;padding:16px;border-radius:8px}
form.entrada label{display:block;margin:10px 0 4px}
input{width:100%;box-sizing:border-box;padding:8px;font-size:1rem}
button{padding:8px 14px;font-size:1rem;margin-top:12px}
.erro{color:#8a1c1c}
)";

} // namespace

// Only the title is escaped here: "A & B" becomes "A &amp; B". The body goes in as markup, so
// callers must already have escaped any text within it.
QByteArray pageFrame(const QString &title, const QString &body) {
  return (QStringLiteral(
              "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>") +
          title.toHtmlEscaped() + QStringLiteral("</title>\n<style>") + QLatin1String(kStyle) +
          QStringLiteral("</style>\n</head>\n<body>\n") + body +
          QStringLiteral("</body>\n</html>\n"))
      .toUtf8();
}

} // namespace pontelo::service
