package shapes;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;

/** Shapes by key: generics, nested types and what the compiler adds. */
public class Registry<K extends Comparable<K>, V extends Shape>
        implements Comparable<Registry<K, V>>, Iterable<Map.Entry<K, V>> {
    private final Map<K, List<V>> byKey = new HashMap<>();
    Map.Entry<K, V> last;
    protected static int count;
    Kind kind;

    public Registry() {}

    public <T> T pick(Supplier<T> supplier, String... names) {
        return supplier.get();
    }

    int size() {
        return byKey.size();
    }

    public int compareTo(Registry<K, V> other) {
        return 0;
    }

    public Iterator<Map.Entry<K, V>> iterator() {
        Runnable counter = () -> count++;
        Comparator<K> order = new Comparator<K>() {
            public int compare(K a, K b) {
                return a.compareTo(b);
            }

            // A member class of an anonymous class: it lives in the method too.
            class Tie {}
        };
        class Local {}
        return new ArrayList<Map.Entry<K, V>>().iterator();
    }

    public enum Kind { ROUND, SQUARE }

    interface Listener {
        void changed(Registry<?, ?> source);
    }

    record Pair(String name, int weight) {}
}
