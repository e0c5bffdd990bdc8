// SPDX-License-Identifier: MIT
// Yearly means and sums of an hourly climate file through Sorvane's Java interface (class ext.libSorvane).
//
// Build and run against an installed Sorvane (PREFIX the install prefix):
//   javac -cp PREFIX/share/java/sorvane.jar ClimateMeans.java
//   java -cp PREFIX/share/java/sorvane.jar:. -Djava.library.path=$(pkg-config --variable=libdir sorvane) \
//        ClimateMeans USA_CA_San_Francisco_TMY3.epw

import ext.libSorvane;

import java.util.Locale;

public final class ClimateMeans {
    private ClimateMeans() {
    }

    // Exits with the library's code and text when a call did not return 0.
    private static void check(String what, int code) {
        if (code != 0) {
            System.err.println(what + ": code " + code);
            System.exit(1);
        }
    }

    public static void main(String[] args) {
        if (args.length != 1) {
            System.err.println("usage: java ClimateMeans CLIMATE-FILE");
            System.exit(2);
        }
        final String file = args[0];

        // 1. Which set-up values the file kind takes (int[] count and ids), and their values (double[]).
        int[] count = new int[1];
        int[] ids = new int[36];
        libSorvane.getParamInfo1(file, count, 0, false, ids, 0, false);
        double[] params = new double[Math.max(count[0], 1)];
        for (int i = 0; i < count[0]; ++i) {
            switch (ids[i]) {
                case 0: params[i] = -1.0; break; // cloud index not given
                case 1: params[i] = 0.9; break; // long-wave emissivity of the terrain
                case 2: params[i] = 0.2; break; // short-wave reflectivity of the terrain
                case 3: params[i] = 0.1; break; // long-wave reflectivity of the terrain
                default: params[i] = 0.0; break;
            }
        }

        // 2. Register (the new id comes back in an int[1]) and start on 1 January, 0:00; a step of 0 h
        //    ends the start (the first step after a start keeps the clock and the row).
        int[] idOut = new int[1];
        check("setClimateFile1", libSorvane.setClimateFile1(idOut, 0, false, file, count[0], params, 0, false));
        final long id = idOut[0];
        check("startCalcS", libSorvane.startCalcS(id, 2010, 1, 1, 0.0));
        check("nextTimeStepS", libSorvane.nextTimeStepS(id, 0.0, 0));

        // 3. One climate year hour by hour. The count is that of the file's rows: 8760 for a year of
        //    hourly records, one more where a file repeats an hour as a record of its own; the year is
        //    8760 hours whatever the file.
        int[] rows = new int[1];
        check("getNumberOfTimeStepsS1", libSorvane.getNumberOfTimeStepsS1(id, rows, 0, false));
        final int n = Math.min(rows[0], 8760);
        int[] which = { 3, 4 }; // direct and diffuse short-wave on the surface
        double sumT = 0, sumRh = 0, rain = 0, global = 0, eastDirect = 0, eastDiffuse = 0;
        for (int hour = 0; hour < n; ++hour) {
            double[] p = new double[1];
            double[] t = new double[1];
            double[] rh = new double[1];
            check("getClimateData1", libSorvane.getClimateData1(id, p, 0, false, t, 0, false, rh, 0, false));
            double[] rn = new double[1];
            double[] isgh = new double[1];
            libSorvane.getValue1(id, 19, rn, 0, false); // RN, rain [mm/h]
            libSorvane.getValue1(id, 11, isgh, 0, false); // ISGH, global horizontal radiation [W/m2]
            double[] onWall = new double[2];
            check("getClimateDataExt1", libSorvane.getClimateDataExt1(id, 0, -Math.PI / 2, Math.PI / 2, 0.0, 0.0,
                    2, which, 0, false, onWall, 0, false));
            sumT += t[0];
            sumRh += rh[0];
            rain += rn[0];
            global += isgh[0];
            eastDirect += onWall[0];
            eastDiffuse += onWall[1];
            if (hour + 1 < n) {
                check("nextTimeStepS", libSorvane.nextTimeStepS(id, 1.0, 0));
            }
        }
        double[] end = new double[1];
        libSorvane.getValue1(id, 135, end, 0, false);

        System.out.println("station: " + libSorvane.getStationNameJ(id));
        System.out.println(String.format(Locale.ROOT, "hours: %d (end of period %d)", n, (int) end[0]));
        System.out.println(String.format(Locale.ROOT, "mean temperature [C]: %.4f", sumT / n));
        System.out.println(String.format(Locale.ROOT, "mean relative humidity [%%]: %.4f", 100.0 * sumRh / n));
        System.out.println(String.format(Locale.ROOT, "rain [mm]: %.2f", rain));
        System.out.println(String.format(Locale.ROOT, "global horizontal radiation [kWh/m2]: %.3f", global / 1000.0));
        System.out.println(String.format(Locale.ROOT, "east wall direct, diffuse [kWh/m2]: %.3f %.3f",
                eastDirect / 1000.0, eastDiffuse / 1000.0));

        libSorvane.finalizeClimateS(id);
        libSorvane.finalizeClimate();
    }
}
