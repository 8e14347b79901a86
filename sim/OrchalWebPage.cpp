// The web mode's page, embedded in the program. The canvas sits at the page's top-left corner at
// the frame's size; the script fetches a frame only when its number changed (204 otherwise),
// draws it unscaled, and sends the mouse back one request at a time so that a press never
// overtakes the move before it: "p x y" a press on the canvas, "m x y" a move (a waiting move is
// replaced by a newer one), "l" the mouse left the canvas, "o x y" a press elsewhere on the page.

#include <string>

#include "sim/OrchalWebServer.h"

namespace orchal {

namespace {

std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

constexpr const char* kScript = R"JS(
const canvas = document.getElementById('game');
const g = canvas.getContext('2d');
let have = 0;
async function poll() {
  try {
    const r = await fetch('/frame?have=' + have, {cache: 'no-store'});
    if (r.status === 200) {
      const number = Number(r.headers.get('X-Frame'));
      const picture = await createImageBitmap(await r.blob(),
                                              {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
      g.drawImage(picture, 0, 0);
      have = number;
    }
  } catch (e) {}
  setTimeout(poll, 40);
}
const outbox = [];
let sending = false;
function send(line) {
  if (line[0] === 'm' && outbox.length > 0 && outbox[outbox.length - 1][0] === 'm') outbox.pop();
  if (outbox.length >= 32) return;
  outbox.push(line);
  if (!sending) pump();
}
async function pump() {
  sending = true;
  while (outbox.length > 0) {
    const line = outbox.shift();
    try { await fetch('/input', {method: 'POST', body: line, headers: {'Content-Type': 'text/plain'}}); } catch (e) {}
  }
  sending = false;
}
document.addEventListener('mousedown', (e) => {
  if (e.button !== 0) return;
  e.preventDefault();
  if (e.target === canvas) send('p ' + e.offsetX + ' ' + e.offsetY);
  else send('o ' + Math.round(e.pageX) + ' ' + Math.round(e.pageY));
});
canvas.addEventListener('mousemove', (e) => send('m ' + e.offsetX + ' ' + e.offsetY));
canvas.addEventListener('mouseleave', () => send('l'));
document.addEventListener('contextmenu', (e) => e.preventDefault());
poll();
)JS";

}  // namespace

std::string WebPageHtml(const std::string& title, int width, int height) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
           "</title>\n<style>html,body{margin:0;padding:0;background:#ffffff;overflow:hidden}"
           "canvas{position:absolute;left:0;top:0;width:" + w + "px;height:" + h + "px}</style></head>\n"
           "<body><canvas id=\"game\" width=\"" + w + "\" height=\"" + h + "\"></canvas>\n<script>" + kScript +
           "</script></body></html>\n";
}

}  // namespace orchal
