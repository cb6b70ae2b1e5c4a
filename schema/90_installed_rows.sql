-- The rows a fresh database must hold: the rights catalogue, the school's root node and
-- the sample sheet of the import dialogs. Users, rights and the report catalogue are left
-- to the first-run set-up.

-- Program groups, in main-menu order; the names are the keys windows look rights up by.
INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES
    (1, '学生资料管理'),
    (2, '学校档案管理'),
    (3, '基本资料录入编辑'),
    (4, '系统管理');

-- Programs of each group; every right can be granted on every program. (2, 4) is the
-- archive-detail query, whose name carries the detail title followed by "查询".
INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES
    (1, 1, '学生资料录入编辑', '是', '是', '是', '是', '是'),
    (1, 2, '学生成绩统计查询', '是', '是', '是', '是', '是'),
    (1, 3, '学年班级录入编辑', '是', '是', '是', '是', '是'),
    (1, 4, '学生成绩录入编辑', '是', '是', '是', '是', '是'),
    (2, 1, '档案类别录入编辑', '是', '是', '是', '是', '是'),
    (2, 2, '学校档案录入编辑', '是', '是', '是', '是', '是'),
    (2, 3, '学校档案借阅管理', '是', '是', '是', '是', '是'),
    (2, 4, '档案明细资料查询', '是', '是', '是', '是', '是'),
    (2, 5, '学校档案借阅查询', '是', '是', '是', '是', '是'),
    (2, 6, 'Excel资料导入管理', '是', '是', '是', '是', '是'),
    (3, 1, '学校部门录入编辑', '是', '是', '是', '是', '是'),
    (3, 2, '教师资料录入编辑', '是', '是', '是', '是', '是'),
    (4, 1, '数据备份管理', '是', '是', '是', '是', '是'),
    (4, 2, '过时数据删除', '是', '是', '是', '是', '是');

-- The school itself: the root of the department tree. The set-up writes its name.
INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID) VALUES ('G001', 'G002');

-- A picture of a workbook for the import dialogs, which show the rows whose first column
-- is 'TEXT_FIELD1': the first sheet row holds the column titles, each later row one record,
-- and every title is matched to a field in the column-map dialog.
INSERT INTO ZW_INTO_ARCHIVE_SHOW_TABLE (TEXT_FIELD1, TEXT_FIELD2, TEXT_FIELD3, TEXT_FIELD4, TEXT_FIELD5, TEXT_FIELD6, TEXT_FIELD7, TEXT_NOTE) VALUES
    ('TEXT_FIELD1', 'Excel第1行: 列标题', '编号', '名称', '日期', '类别', '数量', '第1行写列标题, 导入时为每个列标题选择对应的字段'),
    ('TEXT_FIELD1', '第2行起: 每行一条资料', '0001', '学校工作计划', '2024-09-01', '计划', '12', '日期字段只能导入日期资料, 数据字段只能导入数据资料'),
    ('TEXT_FIELD1', NULL, '0002', '期末考试安排', '2025-01-10', '教务', '3', '字符字段可以导入任意类型的资料');
