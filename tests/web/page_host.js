// SPDX-License-Identifier: MIT
// What the page's tests and benchmark share: the build's files served as
// any static server would, and Debian's chromium, headless, with software
// WebGL, driven through npm's puppeteer-core.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
};

// The policy that a careful static host sends with every file.
const STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:";

// Serves the files of the directory root, with the further headers if
// given; resolves to the listening server.
function serve(root, headers = {}) {
  const server = http.createServer((request, response) => {
    const file = path.join(root, request.url === "/" ? "index.html" : path.normalize(request.url));
    fs.readFile(file, (error, data) => {
      response.writeHead(error ? 404 : 200,
                         { "Content-Type": TYPES[path.extname(file)] || "text/plain", ...headers });
      response.end(error ? "" : data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The page's address on the server.
function pageAddress(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

// Starts the browser, with further switches if given.
function launchChromium(switches = []) {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"].concat(switches),
  });
}

module.exports = { STRICT_POLICY, serve, pageAddress, launchChromium };
