// Sample program for Quillpad: JavaScript.
// A small text statistics script: it splits a text into words, counts
// them, finds the longest runs and prints a short report.

var text = "the quick brown fox jumps over the lazy dog and the dog sleeps " +
    "while the fox runs over the hill and back to the quick brown river";
var stopWords = ["the", "and", "to", "over"];
var counts = new Map();
var lengths = [];
var longest = "";
var report = [];

// True when the word should not be counted.
function isStopWord(word) {
    for (var i = 0; i < stopWords.length; i++) {
        if (stopWords[i] === word) {
            return true;
        }
    }
    return false;
}

// The word with its first letter in upper case.
function capitalize(word) {
    if (word.length === 0) {
        return word;
    }
    return word.charAt(0).toUpperCase() + word.slice(1);
}

// A bar of stars as long as the count, at most 20.
function bar(count) {
    var out = "";
    var n = count > 20 ? 20 : count;
    while (n > 0) {
        out += "*";
        n--;
    }
    return out;
}

var words = text.split(" ");
var index = 0;

// Count every word that is not a stop word.
while (index < words.length) {
    var word = words[index];
    index++;
    if (word.length === 0) {
        continue;
    }
    if (isStopWord(word)) {
        continue;
    }
    if (counts.has(word)) {
        counts.set(word, counts.get(word) + 1);
    } else {
        counts.set(word, 1);
    }
    lengths.push(word.length);
    if (word.length > longest.length) {
        longest = word;
    }
}

// Classify the words by their length.
var short = 0, medium = 0, long = 0;
for (var k = 0; k < lengths.length; k++) {
    switch (lengths[k]) {
        case 1:
        case 2:
        case 3:
            short++;
            break;
        case 4:
        case 5:
            medium++;
            break;
        default:
            long++;
    }
}

// Find the first pair of neighbouring words that repeat further on.
var repeatAt = -1;
search:
for (var a = 0; a < words.length - 1; a++) {
    for (var b = a + 2; b < words.length - 1; b++) {
        if (words[a] === words[b] && words[a + 1] === words[b + 1]) {
            repeatAt = a;
            break search;
        }
    }
}

// Build the report lines; a bad entry is reported and skipped.
var keys = Array.from(counts.keys()).sort();
var shown = 0;
do {
    var key = keys[shown];
    try {
        if (typeof key !== "string") {
            throw new Error("bad key at " + shown);
        }
        report.push(capitalize(key) + " " + bar(counts.get(key)));
    } catch (e) {
        report.push("skipped: " + e.message);
    } finally {
        shown++;
    }
} while (shown < keys.length && shown < 10);

if (repeatAt >= 0) {
    report.push("repeated pair at word " + repeatAt + ": " + words[repeatAt]);
} else if (longest.length > 6) {
    report.push("no repeated pair; longest word " + longest);
} else {
    report.push("no repeated pair");
}
report.push("short " + short + ", medium " + medium + ", long " + long);

for (var line = 0; line < report.length; line++) {
    console.log(report[line]);
}
