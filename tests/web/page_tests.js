// SPDX-License-Identifier: MIT
// The web page in Debian's chromium, headless, driven through the DevTools
// protocol: the question, the window after No, full screen after Yes, and
// Esc's end. Run as: node page_tests.js BUILD_WEB_DIRECTORY
"use strict";
const assert = require("assert");
const fs = require("fs");
const http = require("http");
const path = require("path");

const root = process.argv[2];
if (!root || !fs.existsSync(path.join(root, "kestrabel.wasm"))) {
  console.log("no web build here: run ./scripts/web first");
  process.exit(0);
}
const puppeteer = require("puppeteer-core");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// Serves the build's files, as any static server would.
function serve() {
  const server = http.createServer((request, response) => {
    const file = path.join(root, request.url === "/" ? "index.html" : path.normalize(request.url));
    fs.readFile(file, (error, data) => {
      response.writeHead(error ? 404 : 200, { "Content-Type": TYPES[path.extname(file)] || "text/plain" });
      response.end(error ? "" : data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the page's condition holds, or fails after the timeout.
async function waitFor(page, condition, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await page.evaluate(condition))) {
    if (Date.now() > deadline) {
      throw new Error("still waiting for " + what);
    }
    await sleep(50);
  }
}

const tests = {
  async questionAsksInTheProgramsWords(page) {
    assert.strictEqual(await page.$eval("#caption", (e) => e.textContent), "Start FullScreen?");
    assert.strictEqual(await page.$eval("#text", (e) => e.textContent),
                       "Click Yes to go to full screen (Recommended)");
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "yes");
  },

  async noGivesTheWindowWithTheBannerAndEscEndsWithStatusOne(page) {
    await page.keyboard.press("n");
    await waitFor(page, () => document.getElementById("console").value.includes("ESC - Quitter"), "the banner");
    assert.deepStrictEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [350, 350]);
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
    await page.keyboard.press("Escape");
    await waitFor(page, () => document.getElementById("status").textContent !== "", "the end");
    assert.strictEqual(await page.$eval("#status", (e) => e.textContent), "The program ended with status 1.");
    assert.match(await page.$eval("#console", (e) => e.value), /Auteur: Elvarin Quessadel\nhttps:\/\/quessadel\.example\/\n$/);
  },

  async yesShowsTheCanvasFullScreenAt640x480(page) {
    await page.click("#yes");
    await waitFor(page, () => document.fullscreenElement !== null, "full screen");
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement.id), "canvas");
    assert.deepStrictEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [640, 480]);
  },
};

(async () => {
  const server = await serve();
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  let failed = 0;
  for (const [name, test] of Object.entries(tests)) {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await test(page);
      assert.deepStrictEqual(errors, [], "errors on the page");
      console.log("[  PASSED  ] " + name);
    } catch (error) {
      failed += 1;
      console.log("[  FAILED  ] " + name + ": " + error.message);
    }
    await page.close();
  }
  await browser.close();
  server.close();
  process.exit(failed === 0 ? 0 : 1);
})();
