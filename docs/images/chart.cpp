    // Find the first negative entry, skipping blanks; give up after three tries.
    int tries = 0;
retry:
    for (int i = 0; i < n; ++i) {
        if (values[i] == BLANK) continue;
        if (values[i] < 0) { found = i; break; }
    }
    switch (found) {
    case -1: if (++tries < 3) goto retry; return -1;
    case 0: log("first"); break;
    default: log("later");
    }
    try { check(found); } catch (const Error& e) { return -2; }
    do { --found; } while (found > 0 && values[found] < 0);
    return found;
