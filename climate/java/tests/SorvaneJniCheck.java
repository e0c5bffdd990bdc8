// SPDX-License-Identifier: MIT
// Drives libSorvane.so through its Java native methods as a Java host does and checks results and errors.

import ext.libSorvane;

import java.io.BufferedReader;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Exit code 0 when every check holds, 1 otherwise; the failures are listed on standard error. */
public final class SorvaneJniCheck {
    private static final List<String> failures = new ArrayList<>();
    private static int checks = 0;

    private static void check(boolean condition, String what) {
        ++checks;
        if (!condition) {
            failures.add(what);
        }
    }

    private static void close(double actual, double expected, double rtol, double atol, String what) {
        check(Math.abs(actual - expected) <= rtol * Math.abs(expected) + atol,
                what + ": got " + actual + ", expected " + expected);
    }

    private static void same(Object actual, Object expected, String what) {
        check(expected == null ? actual == null : expected.equals(actual),
                what + ": got " + actual + ", expected " + expected);
    }

    private interface Call {
        void run();
    }

    private static void throwsOf(Class<? extends Throwable> type, Call call, String what) {
        try {
            call.run();
            check(false, what + ": no " + type.getSimpleName() + " thrown");
        } catch (Throwable t) {
            check(type.isInstance(t), what + ": threw " + t);
        }
    }

    private static ByteBuffer directDoubles(int n) {
        return ByteBuffer.allocateDirect(n * 8).order(ByteOrder.nativeOrder());
    }

    private static byte[] cText(String s) {
        byte[] b = s.getBytes(StandardCharsets.UTF_8);
        return Arrays.copyOf(b, b.length + 1);
    }

    // ---- helpers without a climate -----------------------------------------------------------------

    private static void helpers() {
        close(libSorvane.getHL(1, 1, 0, 1), 136000 / 0.2 * 3600, 1e-12, 0, "getHL");
        close(libSorvane.getMGR(0, 6, 1, 7.0),
                0.000125997880555555 + 2 * 1.25997880555555e-05 + 1.51197456666667e-05, 1e-12, 0, "getMGR");
        close(libSorvane.getMGR(1, 3, 1, 7.0), 7.0, 0, 0, "getMGR user defined");

        // Running mean over a cycle, from a slice of an array into a slice of another.
        double[] in = {99, 99, 1, 2, 3, 4, 5};
        double[] out = new double[8];
        Arrays.fill(out, -1);
        libSorvane.average1(in, 16, false, out, 8, false, 5, 3);
        close(out[1], (5 + 1 + 2) / 3.0, 1e-12, 0, "average out[0]");
        close(out[2], (1 + 2 + 3) / 3.0, 1e-12, 0, "average out[1]");
        same(out[0], -1.0, "average leaves the element before the slice");
        same(out[6], -1.0, "average leaves the element after the slice");
        // The same through direct buffers, written in place.
        ByteBuffer din = directDoubles(5);
        ByteBuffer dout = directDoubles(5);
        for (int i = 0; i < 5; ++i) {
            din.putDouble(i * 8, i + 1);
        }
        libSorvane.average1(din, 0, true, dout, 0, true, 5, 3);
        close(dout.getDouble(0), (5 + 1 + 2) / 3.0, 1e-12, 0, "average direct out[0]");
        // A window wider than the data writes nothing.
        Arrays.fill(out, -1);
        libSorvane.average1(in, 16, false, out, 0, false, 5, 6);
        same(out[0], -1.0, "average with m > n writes nothing");

        // Dates: a day number into element 1 of an array, and back into slices of int arrays.
        double[] vjd = {-1, -1, -1};
        same(libSorvane.DateToVJD1(15, 3, 2004, 6.5, 0, vjd, 8, false), 0, "DateToVJD1 result");
        same(vjd[0], -1.0, "DateToVJD1 writes only the element at the offset");
        int[] d = new int[3];
        int[] m = new int[3];
        int[] y = new int[3];
        double[] h = new double[2];
        same(libSorvane.VJDToDate1(vjd[1], 0, d, 4, false, m, 8, false, y, 0, false, h, 8, false), 0,
                "VJDToDate1 result");
        same(d[1], 15, "VJDToDate1 day");
        same(m[2], 3, "VJDToDate1 month");
        same(y[0], 2004, "VJDToDate1 year");
        close(h[1], 6.5, 0, 1e-6, "VJDToDate1 hour");
        same(libSorvane.DateToVJD1(29, 2, 2003, 0, 0, vjd, 0, false), 107, "DateToVJD1 29 February");

        // Parameter lists.
        int[] count = {-5};
        int[] ids = new int[40];
        Arrays.fill(ids, 7);
        libSorvane.getParamInfo1("climate.xyz", count, 0, false, ids, 8, false);
        same(count[0], 6, "getParamInfo1 count of an unknown kind");
        boolean allMinusOne = true;
        for (int i = 2; i < 38; ++i) {
            allMinusOne &= ids[i] == -1;
        }
        check(allMinusOne, "getParamInfo1 sets 36 ids to -1");
        same(ids[1], 7, "getParamInfo1 leaves the element before the slice");
        same(ids[38], 7, "getParamInfo1 leaves the element after the slice");
        int[] dids = new int[7];
        libSorvane.getParamInfoDerivated1(0, count, 0, false, dids, 0, false);
        same(count[0], 7, "getParamInfoDerivated1 count");
        same(dids[0] + "," + dids[6], "15,21", "getParamInfoDerivated1 ids");

        same(libSorvane.supports("site.epw"), 1, "supports EPW");
        same(libSorvane.supports("site.xyz"), 0, "supports unknown");
        same(libSorvane.getClimateType1(cText("site.vbc"), 0, false), 1, "getClimateType1 of a byte text");
        byte[] shifted = new byte[12];
        byte[] name = cText("x.IWC");
        System.arraycopy(name, 0, shifted, 3, name.length);
        same(libSorvane.getClimateType1(shifted, 3, false), 7, "getClimateType1 at an offset");
        ByteBuffer directName = ByteBuffer.allocateDirect(16);
        directName.put(cText("station.wet"));
        same(libSorvane.getClimateType1(directName, 0, true), 8, "getClimateType1 from a direct buffer");
    }

    // ---- errors as a Java host sees them --------------------------------------------------------------

    private static void errors() {
        double[] v = {42};
        same(libSorvane.getValue1(123456, 130, v, 0, false), -98, "getValue1 of an unknown id");
        same(libSorvane.getValue1(0, 130, v, 0, false), -98, "getValue1 of id 0");
        same(libSorvane.getFileNameJ(123456), "ID NOT VALID", "getFileNameJ of an unknown id");
        same(libSorvane.getStationNameJ(123456), "ID NOT VALID", "getStationNameJ of an unknown id");
        same(libSorvane.finalizeClimateS(123456), 0, "finalizeClimateS of an unknown id");
        same(libSorvane.startCalcS(123456, 2004, 1, 1, 0), -98, "startCalcS of an unknown id");

        // Buffers that do not fit what the call writes never reach the library.
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValue1(1, 130, new int[4], 0, false), "int[] for a double");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValue1(1, 130, new double[2], 16, false), "offset past the end");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValue1(1, 130, new double[2], 4, false), "offset inside an element");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValue1(1, 130, new double[2], -8, false), "negative offset");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValue1(1, 130, new double[2], 0, true), "array flagged as direct");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValue1(1, 130, directDoubles(1), 4, true), "direct buffer too short");
        throwsOf(NullPointerException.class,
                () -> libSorvane.getValue1(1, 130, null, 0, false), "null buffer for a value");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getParamInfo1("a.epw", new int[1], 0, false, new int[35], 0, false),
                "ids array shorter than 36");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getValueExt1(1, new int[3], 0, false, new double[2], 0, false, 3),
                "values shorter than count");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getClimateType1("abc.vbc".getBytes(StandardCharsets.US_ASCII), 0, false),
                "byte text without NUL");
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.getInfoToParam1(cText("a.epw"), 0, false, 35, new int[] {3}, 0, false,
                        new double[2], 0, false),
                "depth buffer smaller than the count passed");
        // A count past the caller's values never reaches the library; a count past the values a derived
        // type takes is refused by the library with the code for invalid values.
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.setClimateDerivated1(new int[] {-1}, 0, false, 1, 0, Integer.MAX_VALUE,
                        new double[8], 0, false),
                "count past the values of the array");
        int[] refusedId = {42};
        same(libSorvane.setClimateDerivated1(refusedId, 0, false, -1, 0, 9, new double[9], 0, false), -96,
                "setClimateDerivated1 with more values than type 0 takes");
        same(refusedId[0], -1, "no id for a refused derived climate");
        // A call that was refused holds no array: the same arrays work at once.
        double[] ok = {1};
        same(libSorvane.getValue1(123456, 130, ok, 0, false), -98, "call after a refused one");
        // A null file name is answered by the library, not by a crash.
        same(libSorvane.supports(null), 0, "supports(null)");
        same(libSorvane.getClimateType1(null, 0, false), 0, "getClimateType1(null)");
        // A missing output of the day-number conversions never reaches the library.
        throwsOf(NullPointerException.class, () -> libSorvane.DateToVJD1(1, 1, 2000, 0, 0, null, 0, false),
                "DateToVJD1 without an output");
        throwsOf(NullPointerException.class,
                () -> libSorvane.VJDToDate1(730000, 0, new int[1], 0, false, new int[1], 0, false, null, 0, false,
                        new double[1], 0, false),
                "VJDToDate1 without the year");
    }

    // An EPW file whose LOCATION line is refused gives its site code through setClimateFile1 whether the
    // caller passes the 7 values getParamInfo1 counts for it or the 8 of the file with its ground
    // temperatures.
    private static void refusedLocation() throws IOException {
        Path folder = Files.createTempDirectory("sorvane_jni");
        Path file = folder.resolve("latitude91.epw");
        Files.write(file, ("LOCATION,Testhausen,XX,XXX,own,000000,91,6.1,1.0,202\n"
                + "DESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\n"
                + "GROUND TEMPERATURES,1,0.5,,,,3.1,2.2,3.4,6.0,10.5,14.6,17.4,18.1,16.4,12.9,8.7,5.0\n"
                + "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\nCOMMENTS 1,\nCOMMENTS 2,\n"
                + "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n").getBytes(StandardCharsets.US_ASCII));
        String name = file.toString();
        int[] count = {0};
        libSorvane.getParamInfo1(name, count, 0, false, new int[36], 0, false);
        same(count[0], 7, "getParamInfo1 of a refused LOCATION line");
        for (int n = 7; n <= 8; ++n) {
            int[] id = {-7};
            same(libSorvane.setClimateFile1(id, 0, false, name, n, new double[n], 0, false), -32,
                    "setClimateFile1 of latitude 91 with " + n + " values");
            same(id[0], -7, "no id for a refused LOCATION line with " + n + " values");
        }
        Files.delete(file);
        Files.delete(folder);
    }

    // ---- a climate file from opening to the end of use ---------------------------------------------------

    private static double[] epwTemperatures(Path file) throws IOException {
        double[] t = new double[8760];
        try (BufferedReader r = Files.newBufferedReader(file, StandardCharsets.ISO_8859_1)) {
            for (int i = 0; i < 8; ++i) {
                r.readLine();
            }
            for (int i = 0; i < 8760; ++i) {
                String[] f = r.readLine().split(",");
                t[i] = Double.parseDouble(f[6].trim());
            }
        }
        return t;
    }

    private static void climateFile(Path epw) throws IOException {
        String name = epw.toString();
        int[] count = {0};
        int[] ids = new int[36];
        libSorvane.getParamInfo1(name, count, 0, false, ids, 0, false);
        check(count[0] == 7 || count[0] == 8, "getParamInfo1 of an EPW: count " + count[0]);
        if (count[0] == 8) {
            int[] n = {-1};
            same(libSorvane.getInfoToParam1(cText(name), 0, false, 35, n, 0, false, null, 0, false), -99,
                    "getInfoToParam1 asks for room first");
            double[] depths = new double[n[0]];
            same(libSorvane.getInfoToParam1(cText(name), 0, false, 35, n, 0, false, depths, 0, false), 0,
                    "getInfoToParam1 depths");
            close(depths[0], 0.5, 0, 1e-6, "first ground depth");
        }
        double[] params = new double[count[0]];
        params[0] = 0.5;   // cloud index
        params[1] = 0.9;   // ground emissivity
        params[2] = 0.2;   // short-wave reflectivity
        params[3] = 0.1;   // long-wave reflectivity
        int[] id = {-7, -7};
        double[] paramsPlusOne = Arrays.copyOf(params, count[0] + 1);
        same(libSorvane.setClimateFile1(id, 0, false, name, count[0] + 1, paramsPlusOne, 0, false), -99,
                "setClimateFile1 with one parameter too many");
        same(id[0], -7, "a refused setClimateFile1 leaves the id");
        // A parameter buffer shorter than nParams never reaches the library.
        throwsOf(IllegalArgumentException.class,
                () -> libSorvane.setClimateFile1(id, 0, false, name, count[0], params, 8, false),
                "params shorter than nParams");
        same(libSorvane.setClimateFile1(id, 4, false, name, count[0], params, 0, false), 0, "setClimateFile1");
        long cid = id[1];
        check(cid > 0, "registered id " + cid);
        same(id[0], -7, "setClimateFile1 writes the id at the offset only");
        same(libSorvane.getFileNameJ(cid), name, "getFileNameJ");
        same(libSorvane.getFileNameJ(cid + (1L << 32)), name, "a long id reaches the library with its low 32 bits");

        same(libSorvane.startCalcS(cid, 2010, 1, 1, 0), 0, "startCalcS");
        same(libSorvane.nextTimeStepS(cid, 0, 0), 0, "first step ends the fresh state");
        double[] t = epwTemperatures(epw);
        double[] a = {-1, -1, -1};
        double[] b = {-1, -1, -1};
        double[] c = {-1, -1, -1};
        double[] end = {0};
        int steps = 0;
        boolean valuesOk = true;
        for (int hour = 0; hour < 8760; ++hour) {
            // Value 135 turns 1 with the last row of the data.
            libSorvane.getValue1(cid, 135, end, 0, false);
            if ((end[0] != 0) != (hour == 8759)) {
                failures.add("value 135 is " + end[0] + " at hour " + (hour + 1));
                break;
            }
            // Offsets 0, 8, 16: pressure into a[0], temperature into b[1], humidity into c[2].
            if (libSorvane.getClimateData1(cid, a, 0, false, b, 8, false, c, 16, false) != 0) {
                valuesOk = false;
            }
            if (Math.abs(b[1] - t[hour]) > 1e-4 + 1e-6 * Math.abs(t[hour]) || a[0] < 80000 || a[0] > 110000
                    || c[2] < 0 || c[2] > 1.0001) {
                if (valuesOk) {
                    failures.add("hour " + (hour + 1) + ": p " + a[0] + " T " + b[1] + " (file " + t[hour]
                            + ") rh " + c[2]);
                }
                valuesOk = false;
            }
            libSorvane.nextTimeStepS(cid, 1.0, 0);
            ++steps;
        }
        check(valuesOk, "hourly values through getClimateData1 match the file");
        same(b[0] + "," + c[0] + "," + c[1], "-1.0,-1.0,-1.0", "getClimateData1 writes only at the offsets");
        same(steps, 8760, "hours until the end of the climate year");
        libSorvane.getValue1(cid, 135, end, 0, false);
        same(end[0], 1.0, "value 135 at the end of the year");

        // Surface loads into a mix of direct buffers and array slices.
        same(libSorvane.startCalcS(cid, 2010, 6, 21, 11), 0, "restart at midsummer");
        libSorvane.nextTimeStepS(cid, 0, 0);
        ByteBuffer direct = directDoubles(12);
        double[] arr = new double[14];
        Arrays.fill(arr, -123);
        int r = libSorvane.getOrientedClimateData1(cid, 2, 0.0, Math.PI / 2, 0.0, 0.2,
                direct, 0, true, direct, 8, true, direct, 16, true, direct, 24, true, direct, 32, true,
                direct, 40, true, arr, 8, false, arr, 16, false, arr, 24, false, arr, 32, false, arr, 40, false,
                arr, 48, false);
        same(r, 0, "getOrientedClimateData1");
        DoubleBuffer dv = direct.asDoubleBuffer();
        boolean finite = true;
        for (int i = 0; i < 6; ++i) {
            finite &= Double.isFinite(dv.get(i));
        }
        for (int i = 1; i <= 6; ++i) {
            finite &= Double.isFinite(arr[i]);
        }
        check(finite, "oriented loads are finite");
        same(arr[0], -123.0, "element before the slices untouched");
        same(arr[7], -123.0, "element after the slices untouched");
        check(dv.get(3) > 100 && dv.get(3) < 300, "counter-radiation on a wall: " + dv.get(3));
        // Two outputs go to two arrays: a JVM may hand out copies of an array in critical access, and
        // two copies of one array would overwrite each other when they are written back.
        double[] sun = new double[1];
        double[] sunAzimuth = new double[2];
        same(libSorvane.getSunAngles1(cid, sun, 0, false, sunAzimuth, 8, false), 0, "getSunAngles1");
        check(sun[0] > 0.9 && sun[0] < 1.2, "midsummer noon sun height in Aachen: " + sun[0]);
        check(sunAzimuth[1] > -0.6 && sunAzimuth[1] < 0.1, "late-morning sun azimuth: " + sunAzimuth[1]);
        int[] which = {1, 13, 99};
        double[] vals = {-5, -5, -5};
        same(libSorvane.getClimateDataExt1(cid, 0, 0, 0, 0, 0, 3, which, 0, false, vals, 0, false), 0,
                "getClimateDataExt1");
        close(vals[1], Math.tan(sun[0]), 1e-9, 1e-9, "tangent of the sun height");
        same(vals[2], -5.0, "an unknown quantity is left alone");
        double[] undefined = {77};
        same(libSorvane.getValue1(cid, 999, undefined, 0, false), 21, "getValue1 of an undefined value");
        int[] n = {0};
        same(libSorvane.getNumberOfTimeStepsS1(cid, n, 0, false), 0, "getNumberOfTimeStepsS1");
        same(n[0], 8760, "rows of the EPW");

        // A derived climate names no file.
        int[] did = {-1};
        double[] wta = {0, 20, 2, 50, 10, 0, 0};
        int dr = libSorvane.setClimateDerivated1(did, 0, false, cid, 0, 7, wta, 0, false);
        if (dr == 0) {
            same(libSorvane.getFileNameJ(did[0]), "not Outer", "getFileNameJ of a derived climate");
            same(libSorvane.finalizeClimateS(did[0]), 0, "finalizeClimateS of the derived climate");
        } else {
            System.out.println("note: derived climates answered " + dr + "; their file name is not checked");
        }

        // End of use.
        same(libSorvane.finalizeClimateS(cid), 0, "finalizeClimateS");
        same(libSorvane.getValue1(cid, 130, end, 0, false), -98, "a finalised id is unknown");
        same(libSorvane.finalizeClimate(), 0, "finalizeClimate");
    }

    public static void main(String[] args) throws IOException {
        helpers();
        errors();
        refusedLocation();
        Path epw = args.length > 0 ? Path.of(args[0], "DEU_NW_Aachen.105010_TMYx.epw") : null;
        if (epw != null && Files.isRegularFile(epw)) {
            climateFile(epw);
        } else {
            System.out.println("note: shared climate data not found; the climate-file checks are skipped");
        }
        same(libSorvane.startCalc(2004, 1, 1, 0), 0, "startCalc with an empty registry");
        same(libSorvane.nextTimeStep(1, 0), 0, "nextTimeStep with an empty registry");
        same(libSorvane.setDebug(0), libSorvane.setDebug(0), "setDebug");
        System.out.println(checks + " checks, " + failures.size() + " failed");
        for (String f : failures) {
            System.err.println("FAILED: " + f);
        }
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
