// SPDX-License-Identifier: MIT
// The web page in Debian's chromium, headless, driven through the DevTools
// protocol: the question, the window after No, full screen after Yes, and
// Esc's end. Run as: node page_tests.js BUILD_WEB_DIRECTORY
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");

const root = process.argv[2];
if (!root || !fs.existsSync(path.join(root, "kestrabel.wasm"))) {
  // Under CI the page must have been built.
  console.log("no web build here: run ./scripts/web first");
  process.exit(process.env.CI === "true" ? 1 : 0);
}
const { serve, pageAddress, launchChromium } = require("./page_host.js");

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

// The lit pixels' bounding box in the canvas as the page shows it, y up
// from the bottom row, as the native tests measure it.
async function litBox(page) {
  const canvas = await page.$("#canvas");
  const picture = await canvas.screenshot({ encoding: "base64" });
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const copy = document.createElement("canvas");
    copy.width = image.width;
    copy.height = image.height;
    const context = copy.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const box = { left: -1, right: -1, bottom: -1, top: -1 };
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const at = 4 * (y * image.width + x);
        if (pixels[at] > 128 && pixels[at + 1] > 128 && pixels[at + 2] > 128) {
          const up = image.height - 1 - y;
          box.left = box.left < 0 ? x : Math.min(box.left, x);
          box.right = Math.max(box.right, x);
          box.bottom = box.bottom < 0 ? up : Math.min(box.bottom, up);
          box.top = Math.max(box.top, up);
        }
      }
    }
    return box;
  }, picture);
}

// Each side of the box within a pixel of the native one's: WebGL and Mesa
// may end a line on a different last pixel.
function expectNear(box, native) {
  for (const side of Object.keys(native)) {
    assert.ok(Math.abs(box[side] - native[side]) <= 1, side + ": " + JSON.stringify(box));
  }
}

// The canvas's picture as the page shows it, once the frames drawn after
// the clock moved on by ms have come.
async function pictureAfter(page, ms) {
  await page.evaluate((step) => { window.testClock += step; }, ms);
  await sleep(300);
  const canvas = await page.$("#canvas");
  return canvas.screenshot({ encoding: "base64" });
}

async function startInTheWindow(page) {
  await page.keyboard.press("n");
  await waitFor(page, () => document.getElementById("console").value.includes("ESC - Quitter"), "the banner");
}

// The tests whose module fails to load, which the page reports as errors.
const FAILS_TO_LOAD = new Set(["aModuleThatCannotLoadIsSaid"]);

const tests = {
  async questionAsksInTheProgramsWords(page) {
    assert.strictEqual(await page.$eval("#caption", (e) => e.textContent), "Start FullScreen?");
    assert.strictEqual(await page.$eval("#text", (e) => e.textContent),
                       "Click Yes to go to full screen (Recommended)");
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "yes");
  },

  // Enter answers the focused button, Yes at first; Esc answers No.
  async enterAnswersYesAndEscNo(page) {
    await page.keyboard.press("Enter");
    await waitFor(page, () => document.fullscreenElement !== null, "full screen after Enter");
    await page.reload();
    await page.keyboard.press("Escape");
    await waitFor(page, () => document.getElementById("console").value.includes("ESC - Quitter"), "the banner");
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
  },

  async yAnswersYes(page) {
    await page.keyboard.press("y");
    await waitFor(page, () => document.fullscreenElement !== null, "full screen after Y");
  },

  // A browser that refuses full screen gets the window, with the reason.
  async yesWhereFullScreenIsRefusedGivesTheWindow(page) {
    await page.evaluate(() => {
      Element.prototype.requestFullscreen = () => Promise.reject(new TypeError("refused by the test"));
    });
    await page.click("#yes");
    await waitFor(page, () => document.getElementById("console").value.includes("going on in the window"),
                  "the window");
    assert.match(await page.$eval("#console", (e) => e.value),
                 /kestrabel: the browser's full screen ended; going on in the window\n$/);
    assert.deepStrictEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [350, 350]);
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
  },

  // A module that cannot be fetched is said, not left to a blank page.
  async aModuleThatCannotLoadIsSaid(page) {
    await page.setRequestInterception(true);
    page.on("request", (request) => (request.url().endsWith(".wasm") ? request.abort() : request.continue()));
    await page.reload();
    await page.keyboard.press("n");
    await waitFor(page, () => document.getElementById("console").value.includes("cannot load the program"),
                  "the reason");
  },

  async noGivesTheWindowWithTheBannerAndEscEndsWithStatusOne(page) {
    await startInTheWindow(page);
    assert.deepStrictEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [350, 350]);
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
    await page.keyboard.press("Escape");
    await waitFor(page, () => document.getElementById("status").textContent !== "", "the end");
    assert.strictEqual(await page.$eval("#status", (e) => e.textContent), "The program ended with status 1.");
    assert.match(await page.$eval("#console", (e) => e.value), /Auteur: Elvarin Quessadel\nhttps:\/\/quessadel\.example\/\n$/);
  },

  // With the page's clock stopped at the start, the arm stays in its rest
  // pose, all its angles 0, whose outline the native scene tests measure
  // at x 45-316, y 1-107 in a 350x350 window; a line's last pixel may
  // differ by one.
  async restPoseSpansTheNativeBox(page) {
    await startInTheWindow(page);
    await sleep(300); // a few frames
    expectNear(await litBox(page), { left: 45, right: 316, bottom: 1, top: 107 });
  },

  // One second on, the arm stands where the native program draws it after
  // the same steps of its clock, whose outline the native scene tests
  // measure at x 43-294, y 77-233.
  async oneSecondOnTheArmStandsWhereTheNativeOneDoes(page) {
    await startInTheWindow(page);
    await pictureAfter(page, 1000);
    expectNear(await litBox(page), { left: 43, right: 294, bottom: 77, top: 233 });
  },

  // p and P pause and resume the arm, which moves with the clock; other
  // keys do nothing.
  async pauseStopsTheArmAndResumeMovesItAgain(page) {
    await startInTheWindow(page);
    const start = await pictureAfter(page, 0);
    assert.notStrictEqual(await pictureAfter(page, 500), start, "the arm did not move");
    await page.keyboard.press("p");
    const paused = await pictureAfter(page, 0);
    for (const key of ["x", "1", "Enter", "ArrowLeft"]) {
      await page.keyboard.press(key);
    }
    assert.strictEqual(await pictureAfter(page, 500), paused, "the arm moved while paused");
    await page.keyboard.down("Shift");
    await page.keyboard.press("P");
    await page.keyboard.up("Shift");
    assert.notStrictEqual(await pictureAfter(page, 500), paused, "P did not resume");
  },

  // WebGL smooths no lines: a draws the canvas at twice its size, shown at
  // its own, and A goes back.
  async aSupersamplesTheCanvasAndABringsItBack(page) {
    await startInTheWindow(page);
    const sharp = await pictureAfter(page, 0);
    await page.keyboard.press("a");
    await waitFor(page, () => document.getElementById("canvas").width === 700, "the canvas at 700x700");
    const shown = await page.$eval("#canvas", (c) => [c.height, c.clientWidth, c.clientHeight]);
    assert.deepStrictEqual(shown, [700, 350, 350]);
    assert.notStrictEqual(await pictureAfter(page, 0), sharp, "the picture did not change");
    await page.keyboard.down("Shift");
    await page.keyboard.press("A");
    await page.keyboard.up("Shift");
    await waitFor(page, () => document.getElementById("canvas").width === 350, "the canvas at 350x350");
    assert.strictEqual(await pictureAfter(page, 0), sharp, "not the sharp picture again");
  },

  // Smoothed in full screen, then the window: the window is drawn at twice
  // its size too, and A gives it its own again.
  async smoothingGoesOnInTheWindowAfterFullScreen(page) {
    await page.click("#yes");
    await waitFor(page, () => document.fullscreenElement !== null, "full screen");
    await page.keyboard.press("a");
    await waitFor(page, () => document.getElementById("canvas").width === 1280, "the canvas at 1280x960");
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, () => document.getElementById("canvas").width === 700, "the window at 700x700");
    await page.keyboard.down("Shift");
    await page.keyboard.press("A");
    await page.keyboard.up("Shift");
    await waitFor(page, () => document.getElementById("canvas").width === 350, "the window at 350x350");
  },

  async yesShowsTheCanvasFullScreenAt640x480(page) {
    await page.click("#yes");
    await waitFor(page, () => document.fullscreenElement !== null, "full screen");
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement.id), "canvas");
    assert.deepStrictEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [640, 480]);
  },
};

(async () => {
  const server = await serve(root);
  const browser = await launchChromium();
  let failed = 0;
  for (const [name, test] of Object.entries(tests)) {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    try {
      // GLUT's clock, which only the test moves: every test sees the arm
      // as it starts, until it moves the clock on.
      await page.evaluateOnNewDocument(() => {
        window.testClock = Date.now();
        Date.now = () => window.testClock;
      });
      await page.goto(pageAddress(server));
      await test(page);
      if (!FAILS_TO_LOAD.has(name)) {
        assert.deepStrictEqual(errors, [], "errors on the page");
      }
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
