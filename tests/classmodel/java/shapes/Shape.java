package shapes;

/** Something with an area. */
public interface Shape {
    String UNIT = "cm";

    double area();
}
