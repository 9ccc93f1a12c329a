// Template: hello.js
// The smallest application script: it greets once when it is read and says so when it starts.
console.log("hello.js: hello from orvena VIZA, it is " + new Date().toLocaleString());

function start() {
    viza.showMessage("Script Start");
}
