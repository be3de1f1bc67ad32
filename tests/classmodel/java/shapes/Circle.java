package shapes;

import java.util.List;

public class Circle extends Base {
    private double radius;
    int hidden;
    public static final long BIG = 1234567890123L;
    public static final double HALF = 0.5;
    List<String> tags;
    static int counter;

    static {
        counter = 1;
    }

    public Circle(double radius) {
        this.radius = radius;
    }

    public double area() {
        assert radius >= 0;
        return Math.PI * radius * radius;
    }

    void draw(int x, String[] names) {}

    protected String[][] grid(long[] cells) {
        return null;
    }

    class Inner {
        int depth;
    }
}
