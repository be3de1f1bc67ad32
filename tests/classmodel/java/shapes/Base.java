package shapes;

public abstract class Base implements Shape, java.io.Serializable {
    protected int id;

    abstract void draw(int x, String[] names);
}
