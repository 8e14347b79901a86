// The web mode's page, embedded in the program. The canvas sits at the page's top-left corner at
// the frame's size; the script asks for the frame after the one it shows (the server answers when
// there is one, 204 after a while without), puts its RGBA bytes on the canvas unchanged, and
// sends the mouse back one request at a time so that a press never
// overtakes the move before it: "p x y" a press on the canvas, "m x y" a move (a waiting move is
// replaced by a newer one), "l" the mouse left the canvas, "o x y" a press elsewhere on the page.

#include <string>

#include "sim/OrchalWebServer.h"

namespace orchal {

namespace {

std::string escapeHtml(const std::string& text) {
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
  let wait = 0;
  try {
    const r = await fetch('/frame?have=' + have, {cache: 'no-store'});
    if (r.status === 200) {
      const number = Number(r.headers.get('X-Frame'));
      const pixels = new Uint8ClampedArray(await r.arrayBuffer());
      if (pixels.length === canvas.width * canvas.height * 4) {
        g.putImageData(new ImageData(pixels, canvas.width, canvas.height), 0, 0);
        have = number;
      }
    } else if (r.status !== 204) {
      wait = 500;
    }
  } catch (e) {
    wait = 500;
  }
  setTimeout(poll, wait);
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

std::string webPageHtml(const std::string& title, int width, int height) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
           "</title>\n<style>html,body{margin:0;padding:0;background:#ffffff;overflow:hidden}"
           "canvas{position:absolute;left:0;top:0;width:" + w + "px;height:" + h + "px}</style></head>\n"
           "<body><canvas id=\"game\" width=\"" + w + "\" height=\"" + h + "\"></canvas>\n<script>" + kScript +
           "</script></body></html>\n";
}

}  // namespace orchal
