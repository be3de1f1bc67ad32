class Plain {
    static final long L = 5000000000L;
    static final double D = 2.5;
    String s = "x";
}
