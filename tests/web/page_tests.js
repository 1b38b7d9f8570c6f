// SPDX-License-Identifier: MIT
// The web page in Debian's chromium, headless, driven through the DevTools
// protocol, served as a careful static host serves it, under a strict
// Content-Security-Policy: the question, the window after No, full screen
// after Yes, Esc's end; a browser without WebGL, the page opened as a file,
// a phone, a frame that may not go full screen.
// Run as: node page_tests.js SITE_DIRECTORY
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
const { STRICT_POLICY, serve, pageAddress, launchChromium } = require("./page_host.js");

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

// The page at the phone's own width, which scrolls nothing sideways, and
// each of the elements within it.
async function expectToFit(page, selectors) {
  const widths = await page.evaluate(() => [window.innerWidth, document.documentElement.scrollWidth]);
  assert.deepStrictEqual(widths, [390, 390], "the page's width and its scrolling width");
  for (const selector of selectors) {
    const [left, right] = await page.$eval(selector, (e) => [e.getBoundingClientRect().left, e.getBoundingClientRect().right]);
    assert.ok(left >= 0 && right <= 390, selector + " spans " + left + " to " + right);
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
  await waitFor(page, () => document.getElementById("console").textContent.includes("ESC - Quitter"), "the banner");
}

// The tests whose module fails to load, which the page reports as errors.
const FAILS_TO_LOAD = new Set(["aModuleThatCannotLoadIsSaid"]);

const tests = {
  async questionAsksInTheProgramsWords(page) {
    assert.strictEqual(await page.$eval("#caption", (e) => e.textContent), "Start FullScreen?");
    assert.strictEqual(await page.$eval("#text", (e) => e.textContent),
                       "Click Yes to go to full screen (Recommended)");
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "yes");
    // A modal dialog, which makes the rest of the page inert.
    assert.ok(await page.$eval("#question", (e) => e.matches(":modal")), "not modal");
  },

  // Enter answers the focused button, Yes at first; Esc answers No.
  async enterAnswersYesAndEscNo(page) {
    await page.keyboard.press("Enter");
    await waitFor(page, () => document.fullscreenElement !== null, "full screen after Enter");
    await page.reload();
    await page.keyboard.press("Escape");
    await waitFor(page, () => document.getElementById("console").textContent.includes("ESC - Quitter"), "the banner");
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
    await waitFor(page, () => document.getElementById("console").textContent.includes("going on in the window"),
                  "the window");
    assert.match(await page.$eval("#console", (e) => e.textContent),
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
    await waitFor(page, () => document.getElementById("console").textContent.includes("cannot load the program"),
                  "the reason");
  },

  async noGivesTheWindowWithTheBannerAndEscEndsWithStatusOne(page) {
    await startInTheWindow(page);
    assert.deepStrictEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [350, 350]);
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
    await page.keyboard.press("Escape");
    await waitFor(page, () => document.getElementById("status").textContent !== "", "the end");
    assert.strictEqual(await page.$eval("#status", (e) => e.textContent), "The program ended with status 1.");
    assert.match(await page.$eval("#console", (e) => e.textContent), /Auteur: Elvarin Quessadel\nhttps:\/\/quessadel\.example\/\n$/);
    await Promise.all([page.waitForNavigation(), page.click("#again")]);
    assert.ok(await page.$eval("#question", (e) => e.open), "the question is not asked again");
  },

  // The console area shows what the program prints, the banner first (the
  // three GL strings, then the key help), all of it in view.
  async theConsoleAreaStartsWithTheBanner(page) {
    await startInTheWindow(page);
    assert.match(await page.$eval("#console", (e) => e.textContent),
                 /^[^\n]+\n[^\n]+\n[^\n]+\n\nTouches :\n\ta - Activation\/Arret de l'antialiasing\n\tp - Mode pause\n\tESC - Quitter\n$/);
    assert.ok(await page.$eval("#console", (e) => e.scrollHeight <= e.clientHeight), "the banner is cut off");
  },

  // With the page's clock stopped at the start, the arm stays in its rest
  // pose, all its angles 0, whose outline the native scene tests measure
  // at x 45-316, y 1-107 in a 350x350 window; a line's last pixel may
  // differ by one. Drawn under the strict policy, as every test's page is,
  // which refuses any inline script or style and eval.
  async restPoseUnderTheStrictPolicySpansTheNativeBox(page) {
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

  // The buttons beside the canvas do what their keys do: A's draws the
  // canvas at twice its size, Esc's ends the program.
  async theKeysButtonsDoWhatTheKeysDo(page) {
    await startInTheWindow(page);
    await page.click("#key-a");
    await waitFor(page, () => document.getElementById("canvas").width === 700, "the canvas at 700x700");
    await page.click("#key-esc");
    await waitFor(page, () => document.getElementById("status").textContent !== "", "the end");
    assert.strictEqual(await page.$eval("#status", (e) => e.textContent), "The program ended with status 1.");
  },

  // On a phone the page is laid out at the phone's width, and the box, then
  // the canvas, the keys and the console fit it; a tap on P's button holds
  // the arm while the clock moves, and a second tap lets it move.
  async onAPhoneEverythingFitsAndATapPauses(page, server) {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.goto(pageAddress(server));
    await expectToFit(page, ["#question"]);
    await page.tap("#no");
    await waitFor(page, () => document.getElementById("console").textContent.includes("ESC - Quitter"), "the banner");
    await expectToFit(page, ["#canvas", "#keys", "#console"]);
    const start = await pictureAfter(page, 0);
    assert.notStrictEqual(await pictureAfter(page, 500), start, "the arm did not move");
    await page.tap("#key-p");
    const paused = await pictureAfter(page, 0);
    assert.strictEqual(await pictureAfter(page, 500), paused, "the arm moved while paused");
    await page.tap("#key-p");
    assert.notStrictEqual(await pictureAfter(page, 500), paused, "the second tap did not resume");
  },

  // A browser without WebGL is told so at once, and asked nothing.
  async withoutWebGLThePageSaysSo(page, server) {
    const bare = await launchChromium(["--disable-webgl"]);
    try {
      const barePage = await bare.newPage();
      const errors = await watch(barePage);
      await barePage.goto(pageAddress(server));
      assert.match(await barePage.$eval("#notice", (e) => e.hidden ? "" : e.textContent),
                   /^This browser has no WebGL, which Kestrabel draws with\. Try /);
      assert.strictEqual(await barePage.$eval("#question", (e) => e.open), false);
      assert.deepStrictEqual(errors, [], "errors on the page");
    } finally {
      await bare.close();
    }
  },

  // Opened as a file, which cannot load the program, the page says at once
  // that it must be served, and how, and asks nothing.
  async openedAsAFileThePageSaysHowToServeIt(page) {
    await page.goto("file://" + path.resolve(root, "index.html"));
    assert.strictEqual(await page.$eval("#notice", (e) => e.hidden ? "" : e.textContent),
                       "This page must be served by a web server: opened as a file, it cannot load its program. " +
                       "In its folder, " + path.resolve(root) + "/, run python3 -m http.server 8000 and open " +
                       "http://localhost:8000/.");
    assert.strictEqual(await page.$eval("#question", (e) => e.open), false);
  },

  // In a frame that may not show anything full screen, Yes gives the
  // window, as on a display where the mode is not possible: no full screen
  // asked for, none said to have ended.
  async whereFullScreenIsNotAllowedYesGivesTheWindowQuietly(page, server) {
    await page.setContent(`<iframe src="${pageAddress(server)}" allow="fullscreen 'none'" width="800" height="700">`);
    const frame = await (await page.$("iframe")).contentFrame();
    assert.strictEqual(await frame.evaluate(() => document.fullscreenEnabled), false);
    await frame.click("#yes");
    await waitFor(frame, () => document.getElementById("console").textContent.includes("ESC - Quitter"), "the banner");
    await frame.evaluate(() => new Promise((resolve) => {
      let frames = 0;
      const count = () => (++frames === 10 ? resolve() : requestAnimationFrame(count));
      requestAnimationFrame(count);
    }));
    assert.match(await frame.$eval("#console", (e) => e.textContent), /ESC - Quitter\n$/);
    assert.deepStrictEqual(await frame.$eval("#canvas", (c) => [c.width, c.height]), [350, 350]);
  },

  // What is served is the page, and nothing of the build that made it.
  async theServedFolderHoldsThePageAlone() {
    assert.deepStrictEqual(fs.readdirSync(root).sort(),
                           ["index.html", "kestrabel.js", "kestrabel.svg", "kestrabel.wasm", "page.css", "page.js"]);
  },
};

// Watches a page as every test does: GLUT's clock, which only the test
// moves, so that every test sees the arm as it starts until it moves the
// clock on; and what the page reports as errors, to the browser's console
// among them, where refusals of the policy go too.
async function watch(page) {
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") {
      errors.push("console: " + message.text());
    }
  });
  await page.evaluateOnNewDocument(() => {
    window.testClock = Date.now();
    Date.now = () => window.testClock;
  });
  return errors;
}

(async () => {
  const server = await serve(root, { "Content-Security-Policy": STRICT_POLICY });
  const browser = await launchChromium();
  let failed = 0;
  for (const [name, test] of Object.entries(tests)) {
    const page = await browser.newPage();
    try {
      const errors = await watch(page);
      const response = await page.goto(pageAddress(server));
      assert.strictEqual(response.headers()["content-security-policy"], STRICT_POLICY);
      await test(page, server);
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
