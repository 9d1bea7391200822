/*
 * Wraps a ready body in a complete HTML document with its stylesheet inline. The fixed style comes
 * first and chartLabelRules() follows in the same style element, so of two rules with equal weight
 * the chart's one wins. Class names such as `cartoes`, `periodo`, `comparacao` and `variacao` tie
 * this stylesheet to the markup that the section code writes: renaming one on a single side drops
 * its look without any error. The print rules stand last for the same reason of order, since they
 * override screen rules of equal weight above them.
 */
#include "page_frame.h"

#include "chart_labels.h"

namespace pontelo::service {
namespace {

// Colours keep 4.5:1 against the cards' white, and the series differ in lightness and hue for
// eyes that do not tell red from green. Print: one or two A4 pages, without forms or tables kept
// behind a summary.
const char *const kStyle = R"(
body{font-family:sans-serif;margin:0;padding:0 12px 24px;color:#1d2733;background:#f4f6f8}
header{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:center;gap:8px}
h1{font-size:1.3rem;margin:12px 0 4px}h2{font-size:1.05rem;margin:0}
a{color:#0b5cad}
.periodo{margin:2px 0 8px;font-size:.85rem;color:#4a5563}
section{background:#fff;border-radius:8px;padding:12px;margin:12px 0;box-shadow:0 1px 2px #0002;
min-width:0}
.grade{display:grid;gap:12px;grid-template-columns:repeat(auto-fit,minmax(min(100%,360px),1fr))}
.grade section{margin:0}
.grade section.largo{grid-column:1/-1}
.cartoes{display:flex;flex-wrap:wrap;gap:8px}
.cartao{flex:1 1 120px;background:#eef2f6;border-radius:6px;padding:8px}
.cartao b{display:block;font-size:1.15rem}
.comparacao{margin:8px 0}
.variacao,.valor{white-space:nowrap}.alta{color:#1f5fa8}.queda{color:#a04800}
.aviso{background:#fde8e8;color:#8a1c1c;border-radius:6px;padding:8px;font-weight:bold}
figure.grafico{margin:8px 0;container-type:inline-size}
.desenho{display:grid;grid-template-columns:auto minmax(0,1fr);padding-right:24px}
.desenho svg{display:block;font-size:13px;overflow:visible}
.desenho svg.grafico{grid-area:1/2;width:100%;height:180px}
.desenho svg.escala{grid-area:1/1;height:180px}
.desenho svg.rotulos{grid-area:2/2;width:100%;height:2.6em}
.desenho text{fill:#1d2733}
.linhas line{stroke:#d5dbe3}
.s0{fill:#1f5fa8;background:#1f5fa8}.s1{fill:#a04800;background:#a04800}
.s2{fill:#4d4d4d;background:#4d4d4d}.zero{stroke:#4d4d4d}
.legenda{list-style:none;display:flex;flex-wrap:wrap;gap:4px 16px;padding:0;margin:6px 0;
font-size:.95rem}
.amostra{display:inline-block;width:.9em;height:.9em;margin-right:6px;vertical-align:-1px}
details.valores{font-size:.9rem}
table{border-collapse:collapse;width:100%;font-size:.9rem}
td,th{padding:4px 6px;border-bottom:1px solid #dde;text-align:left}
th[scope=row]{font-weight:normal}
td.v,th.v{text-align:right;white-space:nowrap}
.rolagem{overflow-x:auto}
@media screen and (max-width:720px){
table.caixas thead{display:none}
table.caixas tr{display:block;border-bottom:2px solid #c5ccd6;padding:4px 0}
table.caixas td{display:flex;justify-content:space-between;gap:8px;border:0;padding:2px 0}
table.caixas td::before{content:attr(data-rotulo);font-weight:bold;text-align:left}
}
form.entrada{max-width:360px;margin:40px auto;background:#fff;padding:16px;border-radius:8px}
form.entrada label{display:block;margin:10px 0 4px}
input{width:100%;box-sizing:border-box;padding:8px;font-size:1rem}
button{padding:8px 14px;font-size:1rem;margin-top:12px}
.erro{color:#8a1c1c}
@media print{
@page{size:A4;margin:10mm}
html{font-size:8pt}body{background:#fff;padding:0}
h1{font-size:12pt;margin:0}h2{font-size:9pt}
form,button,details,a[download]{display:none}
section{box-shadow:none;border:1px solid #c5ccd6;break-inside:avoid;padding:4px 6px;margin:4px 0}
.grade{grid-template-columns:repeat(3,1fr);gap:4px}
.periodo{margin:0 0 2px;font-size:7pt}
.cartao{padding:2px 4px}.cartao b{font-size:9pt}
td,th{padding:1px 3px}
.desenho svg{font-size:8px}
.desenho svg.grafico,.desenho svg.escala{height:25mm}
.rolagem{overflow:visible}
}
)";

} // namespace

// The title is escaped here but the body goes in as it stands, so whoever builds it must have
// escaped the texts inside. The parts are joined with + and not with arg(), so a "%1" that happens
// to stand in the body stays as text. kStyle is read as Latin-1 and must stay plain ASCII: an
// accented letter in it would come out as two wrong characters. The charset named in the head
// matches the final toUtf8(), so the two have to change together.
QByteArray pageFrame(const QString &title, const QString &body) {
  return (QStringLiteral(
              "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>") +
          title.toHtmlEscaped() + QStringLiteral("</title>\n<style>") + QLatin1String(kStyle) +
          chartLabelRules() + QStringLiteral("</style>\n</head>\n<body>\n") + body +
          QStringLiteral("</body>\n</html>\n"))
      .toUtf8();
}

} // namespace pontelo::service
