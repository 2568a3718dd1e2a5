// The legend of every key beside the screen, read from the keys' table the README and the
// manual page show too (keys.txt: where, keys, what they do, between tabs).
"use strict";
// Built once the program's first frame is on the screen, so that its start waits for none of it.
pixboardPage.shown.then(async function() {
  const legend = document.getElementById("keys");
  const response = await fetch("keys.txt");
  const text = await response.text();
  let section = null;
  for (const line of text.split("\n")) {
    if (!line || line.startsWith("#")) continue;
    const [where, keys, does] = line.split("\t");
    if (where !== section) {
      section = where;
      const heading = legend.insertRow().insertCell();
      heading.colSpan = 2;
      heading.className = "where";
      heading.textContent = where;
    }
    const row = legend.insertRow();
    const keyCell = row.insertCell();
    keys.split(", ").forEach((key, index) => {
      if (index > 0) keyCell.append(" ");
      const name = document.createElement("kbd");
      name.textContent = key;
      keyCell.append(name);
    });
    row.insertCell().textContent = does;
  }
});
