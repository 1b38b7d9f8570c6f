// SPDX-License-Identifier: MIT
// The web page's figures, in Debian's chromium, headless, with software
// WebGL: the time from navigation to the first draw (answered No as soon
// as the page can be), the frame rate with the browser's frame limit and
// without it, and the sizes of what a server sends.
// Run as: ./scripts/web --bench
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, pageAddress, launchChromium } = require("../../tests/web/page_host.js");

const root = process.argv[2];

// One run, in ms after navigation started: when the answer was given, the
// program's first GL draw call, the end of the frame that drew it (where
// a native program swaps, the browser takes the frame), and the frame rate
// over the last two of three seconds. No is answered as soon as the page
// can be, or that many ms after the question is asked.
async function run(server, { unlimited = false, answerAfter = 0 } = {}) {
  const browser = await launchChromium(unlimited ? ["--disable-gpu-vsync", "--disable-frame-rate-limit"] : []);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    for (const call of ["drawArrays", "drawElements"]) {
      const draw = WebGLRenderingContext.prototype[call];
      WebGLRenderingContext.prototype[call] = function (...args) {
        window.firstDraw = window.firstDraw || performance.now();
        return draw.apply(this, args);
      };
    }
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) =>
      request((time) => {
        window.frameTimes.push(performance.now());
        callback(time);
        if (window.firstDraw && !window.firstFrameDone) {
          window.firstFrameDone = performance.now();
        }
      });
    document.addEventListener("DOMContentLoaded", () => {
      setTimeout(() => {
        window.answeredAt = performance.now();
        document.getElementById("no").click();
      }, window.answerAfter);
    });
  });
  await page.evaluateOnNewDocument((ms) => { window.answerAfter = ms; }, answerAfter);
  await page.goto(pageAddress(server));
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const figures = await page.evaluate(() => {
    const times = window.frameTimes;
    const recent = times.filter((time) => time > times[times.length - 1] - 2000);
    const seconds = (recent[recent.length - 1] - recent[0]) / 1000;
    return { answered: window.answeredAt, firstDraw: window.firstDraw, firstFrameDone: window.firstFrameDone,
             framesPerSecond: (recent.length - 1) / seconds };
  });
  await browser.close();
  return figures;
}

(async () => {
  const server = await serve(root);
  const limited = await run(server);
  const unlimited = await run(server, { unlimited: true });
  const read = await run(server, { answerAfter: 1000 });
  server.close();
  const row = (what, value) => console.log("| " + what + " | " + value + " |");
  console.log("| figure | value |\n|---|---|");
  row("navigation to the answer", limited.answered.toFixed(0) + " ms");
  row("navigation to the first draw call; to the end of its frame",
      limited.firstDraw.toFixed(0) + " ms; " + limited.firstFrameDone.toFixed(0) + " ms");
  row("No answered 1 s after the question: the answer to the end of the first draw's frame",
      (read.firstFrameDone - read.answered).toFixed(0) + " ms");
  row("frames per second, the browser's limit on", limited.framesPerSecond.toFixed(1));
  row("frames per second, the limit off", unlimited.framesPerSecond.toFixed(1));
  let plain = 0;
  let packed = 0;
  for (const name of fs.readdirSync(root).sort()) {
    const bytes = fs.readFileSync(path.join(root, name));
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    plain += bytes.length;
    packed += gzipped;
    row(name + ", plain / gzip -9", bytes.length + " / " + gzipped + " bytes");
  }
  row("the whole folder, plain / gzip -9", plain + " / " + packed + " bytes");
})();
