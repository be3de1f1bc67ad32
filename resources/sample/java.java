// Posts a batch of account entries to an in-memory ledger and prints the
// resulting balances. Amounts are kept in cents to avoid rounding problems.

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

enum EntryType { DEPOSIT, WITHDRAWAL, TRANSFER, REVERSAL }

record Entry(int id, EntryType type, String account, String target, long cents) {
}

class LedgerException extends RuntimeException {
    LedgerException(String message) {
        super(message);
    }
}

class Ledger {
    private static final long SETTLE_STEP = 500;
    private static final long DAILY_RATE_PPM = 110;

    private final Map<String, Long> balances = new TreeMap<>();
    private final List<String> problems = new ArrayList<>();
    private final List<Integer> seenIds = new ArrayList<>();
    private final List<String> frozen = new ArrayList<>();
    private long reserve;

    Ledger(long reserve) {
        this.reserve = reserve;
    }

    // Posts the batch and settles the period; returns the number posted.
    int post(List<Entry> entries, long overdraftLimit, int days) {
        int posted = 0;
        for (Entry entry : entries) {
            // Zero-value entries carry no information; skip them quietly.
            if (entry.cents() == 0) {
                continue;
            }
            try {
                switch (entry.type()) {
                    case DEPOSIT:
                        credit(entry.account(), entry.cents());
                        break;
                    case WITHDRAWAL:
                        debit(entry.account(), entry.cents());
                        break;
                    case TRANSFER:
                        debit(entry.account(), entry.cents());
                        credit(entry.target(), entry.cents());
                        break;
                    default:
                        throw new LedgerException("unsupported type " + entry.type());
                }
                posted++;
            } catch (LedgerException e) {
                problems.add("entry " + entry.id() + ": " + e.getMessage());
            } finally {
                seenIds.add(entry.id());
            }
        }
        /* Overdrawn accounts are topped up from the reserve in small steps;
           accounts in credit earn interest for the period. */
        String[] names = balances.keySet().toArray(new String[0]);
        for (int i = 0; i < names.length; i++) {
            long balance = balances.get(names[i]);
            if (balance < -overdraftLimit) {
                frozen.add(names[i]);
            } else if (balance < 0) {
                while (balance < 0 && reserve >= SETTLE_STEP) {
                    reserve -= SETTLE_STEP;
                    balance += SETTLE_STEP;
                }
                balances.put(names[i], balance);
            } else {
                int day = 0;
                do {
                    balance += balance * DAILY_RATE_PPM / 1_000_000;
                    day++;
                } while (day < days);
                balances.put(names[i], balance);
            }
        }
        return posted;
    }

    void open(String account, long cents) {
        if (balances.containsKey(account)) {
            throw new LedgerException("account " + account + " already exists");
        }
        balances.put(account, cents);
    }

    private void credit(String account, long cents) {
        Long current = balances.get(account);
        if (current == null) {
            throw new LedgerException("no such account " + account);
        }
        balances.put(account, current + cents);
    }

    private void debit(String account, long cents) {
        Long current = balances.get(account);
        if (current == null) {
            throw new LedgerException("no such account " + account);
        }
        if (frozen.contains(account)) {
            throw new LedgerException("account " + account + " is frozen");
        }
        balances.put(account, current - cents);
    }

    long balanceOf(String account) {
        Long current = balances.get(account);
        return current == null ? 0 : current;
    }

    long reserve() {
        return reserve;
    }

    List<String> problems() {
        return problems;
    }

    List<String> frozenAccounts() {
        return frozen;
    }

    int entriesSeen() {
        return seenIds.size();
    }

    Iterable<String> accounts() {
        return balances.keySet();
    }

    static String formatCents(long cents) {
        String sign = cents < 0 ? "-" : "";
        long abs = Math.abs(cents);
        return String.format("%s%d.%02d", sign, abs / 100, abs % 100);
    }
}

class Main {
    private static List<Entry> sampleEntries() {
        List<Entry> entries = new ArrayList<>();
        entries.add(new Entry(1, EntryType.DEPOSIT, "alice", null, 150_000));
        entries.add(new Entry(2, EntryType.DEPOSIT, "bob", null, 20_000));
        entries.add(new Entry(3, EntryType.TRANSFER, "alice", "carol", 45_000));
        entries.add(new Entry(4, EntryType.WITHDRAWAL, "bob", null, 21_250));
        entries.add(new Entry(5, EntryType.WITHDRAWAL, "dave", null, 1_000));
        entries.add(new Entry(6, EntryType.DEPOSIT, "carol", null, 0));
        entries.add(new Entry(7, EntryType.REVERSAL, "alice", null, 45_000));
        entries.add(new Entry(8, EntryType.WITHDRAWAL, "erin", null, 90_000));
        return entries;
    }

    public static void main(String[] args) {
        long limit = 50_000;
        int days = 30;
        if (args.length > 0) {
            try {
                limit = Long.parseLong(args[0]);
            } catch (NumberFormatException e) {
                System.err.println("limit must be a whole number of cents");
                System.exit(2);
            }
        }

        Ledger ledger = new Ledger(1_000);
        ledger.open("alice", 10_000);
        ledger.open("bob", 0);
        ledger.open("carol", 2_500);
        ledger.open("erin", 5_000);

        List<Entry> entries = sampleEntries();
        int posted = ledger.post(entries, limit, days);

        System.out.println("Balances");
        for (String account : ledger.accounts()) {
            System.out.printf("  %-8s %12s%n", account,
                    Ledger.formatCents(ledger.balanceOf(account)));
        }
        System.out.printf("%nReserve left: %s%n", Ledger.formatCents(ledger.reserve()));
        System.out.println("Posted " + posted + " of " + ledger.entriesSeen() + " entries");
        for (String name : ledger.frozenAccounts()) {
            System.out.println("  frozen: " + name);
        }
        for (String problem : ledger.problems()) {
            System.out.println("  problem: " + problem);
        }
    }
}
