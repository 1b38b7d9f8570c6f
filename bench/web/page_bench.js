// SPDX-License-Identifier: MIT
// The web page's figures, in Debian's chromium, headless, with software
// WebGL: the time from the page's start to the first frame (answered No as
// soon as the page can be), the frame rate with the browser's frame limit
// and without it, and the sizes of what a server sends.
// Run as: NODE_PATH=build/node/node_modules node bench/web/page_bench.js build/web
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, pageAddress, launchChromium } = require("../../tests/web/page_host.js");

const root = process.argv[2];

// One run: when the answer was given and the first frame drawn (ms after
// the page's start), and the frame rate over the last two of three seconds.
async function run(server, unlimited) {
  const browser = await launchChromium(unlimited ? ["--disable-gpu-vsync", "--disable-frame-rate-limit"] : []);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) =>
      request((time) => {
        window.frameTimes.push(performance.now());
        callback(time);
      });
    document.addEventListener("DOMContentLoaded", () => {
      window.answeredAt = performance.now();
      document.getElementById("no").click();
    });
  });
  await page.goto(pageAddress(server));
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const figures = await page.evaluate(() => {
    const times = window.frameTimes;
    const recent = times.filter((time) => time > times[times.length - 1] - 2000);
    const seconds = (recent[recent.length - 1] - recent[0]) / 1000;
    return { answered: window.answeredAt, firstFrame: times[0], framesPerSecond: (recent.length - 1) / seconds };
  });
  await browser.close();
  return figures;
}

(async () => {
  const server = await serve(root);
  const limited = await run(server, false);
  const unlimited = await run(server, true);
  server.close();
  const row = (what, value) => console.log("| " + what + " | " + value + " |");
  console.log("| figure | value |\n|---|---|");
  row("page's start to the answer", limited.answered.toFixed(0) + " ms");
  row("page's start to the first frame", limited.firstFrame.toFixed(0) + " ms");
  row("frames per second, the browser's limit on", limited.framesPerSecond.toFixed(1));
  row("frames per second, the limit off", unlimited.framesPerSecond.toFixed(1));
  for (const name of ["index.html", "kestrabel.js", "kestrabel.wasm"]) {
    const bytes = fs.readFileSync(path.join(root, name));
    row(name + ", plain / gzip -9", bytes.length + " / " + zlib.gzipSync(bytes, { level: 9 }).length + " bytes");
  }
})();
