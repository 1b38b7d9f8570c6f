// SPDX-License-Identifier: MIT
// The page around the program: what stops it from running here, said at
// once; the start-up question; the console area; the keys' buttons; the end.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const consoleText = document.getElementById("console");
  const status = document.getElementById("status");
  const question = document.getElementById("question");
  const keyButtons = document.querySelectorAll("#keys button");

  // Shows the reason the program cannot run here, in words and code.
  function tell(parts) {
    const notice = document.getElementById("notice");
    for (const part of parts) {
      if (part.code) {
        const code = document.createElement("code");
        code.textContent = part.code;
        notice.append(code);
      } else {
        notice.append(part);
      }
    }
    notice.hidden = false;
  }

  // A page opened as a file cannot fetch its program's module.
  if (location.protocol === "file:") {
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, "/"));
    tell(["This page must be served by a web server: opened as a file, it cannot load its program. " +
          "In its folder, ", { code: folder }, ", run ", { code: "python3 -m http.server 8000" },
          " and open ", { code: "http://localhost:8000/" }, "."]);
    return;
  }
  function show(text) {
    consoleText.textContent += text + "\n";
    consoleText.scrollTop = consoleText.scrollHeight;
  }

  // The program loads while the question waits for its answer, and from
  // here on, while the page finds out whether it can run.
  const moduleSettings = {
    canvas: canvas,
    print: function (text) {
      console.log(text);
      show(text);
    },
    // The console area shows what the program itself writes; the
    // toolchain's notes on its GL emulation go to the browser's console.
    printErr: function (text) {
      console.warn(text);
      if (text.startsWith("kestrabel: ")) {
        show(text);
      }
    },
    // GLUT shrinks its canvas to 1x1 as the runtime ends: it is handed a
    // stand-in first, so that the last picture stays.
    preRun: [function (module) {
      module.addOnExit(function () { module.canvas = document.createElement("canvas"); });
    }],
    onExit: function (code) {
      status.textContent = "The program ended with status " + code + ".";
      for (const button of keyButtons) {
        button.disabled = true;
      }
      document.getElementById("again").hidden = false;
    }
  };
  const program = createKestrabel(moduleSettings);

  // The program's GL context, made here, which tells whether the browser
  // has WebGL before anything is asked, and handed to the program, which
  // then makes none: as GLUT makes it for the program's display mode, RGB
  // with a depth buffer and no multisampling.
  const context = canvas.getContext("webgl", { alpha: false, depth: true, stencil: false, antialias: false });
  moduleSettings.preinitializedWebGLContext = context;
  if (!context) {
    tell(["This browser has no WebGL, which Kestrabel draws with. Try another browser, or turn on " +
          "hardware acceleration (WebGL) in this one's settings."]);
    return;
  }

  // The program's exit unwinds through the key handler that called it:
  // the end of the program, not an error of the page's.
  window.addEventListener("error", function (event) {
    if (event.error && event.error.name === "ExitStatus") {
      event.preventDefault();
    }
  });

  // The answer starts the program at once, within the click or the key
  // that gave it: only then may it open full screen.
  let answered = false;
  function answer(yes) {
    if (answered) {
      return;
    }
    answered = true;
    question.close();
    document.getElementById("program").hidden = false;
    program.then(function (module) {
      module.fullScreenAnswer = yes;
      module.callMain([]);
    }, function (error) {
      show("kestrabel: cannot load the program: " + error);
    });
  }

  document.getElementById("yes").addEventListener("click", function () { answer(true); });
  document.getElementById("no").addEventListener("click", function () { answer(false); });
  // Esc is the dialog's cancel: it answers No.
  question.addEventListener("cancel", function (event) {
    event.preventDefault();
    answer(false);
  });
  question.addEventListener("keydown", function (event) {
    const key = event.key.toLowerCase();
    if (key === "y" || key === "n") {
      event.preventDefault();
      answer(key === "y");
    }
  });
  question.showModal();

  // A key's button presses that key, for GLUT to hand the program as any
  // key press.
  for (const button of keyButtons) {
    button.addEventListener("click", function () {
      const keyCode = Number(button.dataset.keyCode);
      for (const type of ["keydown", "keyup"]) {
        window.dispatchEvent(new KeyboardEvent(type, { keyCode: keyCode }));
      }
    });
  }
  document.getElementById("again").addEventListener("click", function () { location.reload(); });
})();
